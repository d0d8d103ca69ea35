// Loading and saving the alert list and history files, with every failure logged and recorded.
#include "xml/XMLDOMParser.h"

#include "platform/core/SetAside.h"
#include "xml/AlertLog.h"
#include "xml/AtomicFile.h"
#include "xml/FileErrors.h"
#include "xml/LoadReport.h"
#include "xml/XmlStream.h"

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

void Log(const char* source, const std::string& message, const std::string& extra)
{
    GetAlertLogMgr()->WriteLog(detail::kFileLogLevel, source, message.c_str(), extra.c_str());
}

// Before a save replaces a file that did not load whole, its bytes are kept beside it, so that
// nothing its user wrote is lost with it. False with the reason when no copy could be made.
bool KeepUnreadFileAside(const std::string& path, std::string& reason)
{
    std::string loadReason;
    if (!detail::CopyDue(path, loadReason))
        return true;
    // The copy is made of the file the save will really replace, which need not be the path
    // itself.
    const std::string target = detail::ReplacedFile(path.c_str());
    struct stat st {};
    // Only a file that is certainly absent ends the duty to copy. Any other stat failure goes on
    // to the copy attempt, so that the save stops if the copy cannot be made.
    if (::stat(target.c_str(), &st) != 0 && errno == ENOENT) {
        detail::CopyKept(path);
        return true;
    }
    std::string aside;
    // On failure CopyKept is not reached, so the copy stays due and the next save tries again.
    if (!detail::KeepCopyAside(target, aside, reason)) {
        reason = "cannot keep a copy of the file that did not load whole: " + reason;
        return false;
    }
    detail::CopyKept(path);
    Log("CXMLDOMParser::Save", "kept " + target + " as " + aside + " before replacing it",
        "it did not load whole: " + loadReason);
    return true;
}

// Returns FALSE in every case, so that a caller can log, record and leave in one statement.
BOOL LoadFailed(const std::string& path, const detail::XmlLoadError& error)
{
    const std::string reason = error.Describe();
    Log("CXMLDOMParser::Load", "cannot load " + path, reason);
    detail::NoteLoadFailed(path, reason);
    return FALSE;
}

// Hands the holder the sound elements, then the list elements, and records whether the file loaded
// whole or which element its readers skipped first.
BOOL Deliver(const std::string& path, CXmlHolder& holder, const CXmlNodeList& sound, const CXmlNodeList& list)
{
    // The report has to be open before the readers run, since ReportSkipped finds it through the
    // thread. If a reader throws, the report closes on the way out and neither outcome is
    // recorded.
    const detail::LoadReport report(path);
    holder.ReadSoundNodes(sound);
    holder.ReadListNodes(list);
    if (report.Skipped() == 0) {
        detail::NoteLoadedWhole(path);
        return TRUE;
    }
    std::string reason = report.FirstSkip();
    if (report.Skipped() > 1)
        reason += " (" + std::to_string(report.Skipped()) + " elements skipped)";
    detail::NoteLoadFailed(path, reason);
    // A load with skipped elements still succeeds for the caller, as the holder has the others;
    // the record is what makes the next save keep a copy.
    return TRUE;
}

} // namespace

BOOL detail::LoadXmlElements(const std::string& path, const char* listPath, const char* soundPath, CXmlHolder& holder,
                             XmlLoadRoute route)
{
    if (route == XmlLoadRoute::Streaming) {
        // The order fixes the indexes used below: 0 for the sound elements, 1 for the list
        // elements.
        const std::vector<ElementPath> paths { ElementPath(soundPath), ElementPath(listPath) };
        if (paths[0].Plain() && paths[1].Plain()) {
            XmlLoadError error;
            const UniqueFd fd = OpenXmlFile(path.c_str(), error);
            // A file that cannot be opened is final here; the tree route is not tried.
            if (!fd)
                return LoadFailed(path, error);
            StreamedElements elements(paths.size());
            // Nothing reaches the holder until the whole file has been read. On any other outcome
            // the collected elements are dropped and the tree route opens the file afresh, so no
            // element is delivered twice.
            if (ReadSelectedElements(fd.Get(), path.c_str(), paths, elements) == StreamOutcome::Read)
                return Deliver(path, holder, elements.Nodes(0), elements.Nodes(1));
        }
    }
    XmlLoadError error;
    const XmlDocument document = LoadXmlFile(path.c_str(), error);
    if (!document)
        return LoadFailed(path, error);
    // The document stays in scope until Deliver returns, so the tree is there for as long as the
    // readers run.
    return Deliver(path, holder, SelectElements(*document, soundPath), SelectElements(*document, listPath));
}

CXMLDOMParser::CXMLDOMParser(CString file) : m_sFile(std::move(file)) {}

CXMLDOMParser::~CXMLDOMParser() = default;

// The error is dropped: a failure here is neither logged nor recorded.
BOOL CXMLDOMParser::OpenDocument(CString path, detail::XmlDocument& document)
{
    detail::XmlLoadError error;
    document = detail::LoadXmlFile(path, error);
    return document ? TRUE : FALSE;
}

int CXMLDOMParser::GetNodeCount(const CXmlNodeList& nodes)
{
    // Callers index with int, so a larger list is cut to INT_MAX; GetNode uses the same bound.
    return nodes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(nodes.size());
}

BOOL CXMLDOMParser::GetNode(const CXmlNodeList& nodes, int index, CXmlNode& node)
{
    if (index < 0 || index >= GetNodeCount(nodes))
        return FALSE;
    node = nodes[static_cast<std::size_t>(index)];
    return TRUE;
}

BOOL CXMLDOMParser::Load(CString listPath, CString soundPath, CXmlHolder* holder)
{
    if (m_sFile.IsEmpty() || holder == nullptr)
        return FALSE;
    return detail::LoadXmlElements(m_sFile.str(), listPath, soundPath, *holder, detail::XmlLoadRoute::Streaming);
}

BOOL CXMLDOMParser::Save(CString listName, CString soundName, CXmlHolder* holder, int)
{
    if (m_sFile.IsEmpty() || holder == nullptr)
        return FALSE;
    CString text;
    // The whole text is built before the disk is touched, so a holder that returns false leaves
    // the file and any copy still due as they were.
    if (!holder->WriteXmlText(std::move(listName), std::move(soundName), text))
        return FALSE;
    const std::string path = m_sFile.str();
    std::string reason;
    // The order matters: the copy must exist before the bytes are replaced, and a failed copy
    // skips the replacement. Either step leaves its cause in reason.
    if (!KeepUnreadFileAside(path, reason) || !detail::ReplaceFileContents(path.c_str(), text.view(), reason)) {
        Log("CXMLDOMParser::Save", "cannot save " + path, reason);
        detail::NoteSaveFailed(path, reason);
        return FALSE;
    }
    // Only a save that ends an earlier failure is logged; ordinary saves add no line.
    if (detail::NoteSaved(path))
        Log("CXMLDOMParser::Save", "saved " + path, "after an earlier failure");
    return TRUE;
}
