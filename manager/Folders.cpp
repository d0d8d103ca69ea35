// The manager's data folders: loading the alert list and today's history, switching folders,
// reloading on demand, and the alert sound.
#include "manager/CVuRedodMgr.h"

#include "alerts/AlertItem.h"

#include "manager/FiringMemory.h"
#include "manager/UnsavedHistory.h"
#include "manager/WindowLink.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/FileAttributes.h"
#include "platform/core/FileFind.h"
#include "platform/core/MapWalk.h"
#include "platform/core/ModuleState.h"
#include "platform/core/Sound.h"
#include "resources/Resource.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

namespace {

// Paths join with '/' on this platform; the folder is given without a trailing separator.
CString PathIn(const CString& folder, const CString& name) { return folder + "/" + name; }

template <class T>
BOOL LoadInto(CAlertMap<T>& map, const CString& path, const char* listPath, const char* soundPath)
{
    const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
    map.RemoveAllItems();
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    CXMLDOMParser parser(path);
    return parser.Load(listPath, soundPath, &map);
}

// A failure of the process-wide record, in the host's strings.
BOOL GiveFileError(bool (*recorded)(std::string&, std::string&), CString& path, CString& reason)
{
    std::string file;
    std::string why;
    if (!recorded(file, why))
        return FALSE;
    path = CString(std::string_view(file));
    reason = CString(std::string_view(why));
    return TRUE;
}

} // namespace

BOOL CVuRedodMgr::LoadAlertList(const CString& folder)
{
    const detail::WriteGuard guard(AlertWLock());
    const BOOL loaded = LoadInto(AlertMap(), PathIn(folder, detail::kAlertListFile), detail::kAlertListPath,
                                 detail::kAlertSoundPath);
    // The lists grew a condition at a time as the file was read; they hold what they hold until
    // the user next edits them, so the room their growth left is given back.
    detail::ForEachItem<CAlertItem>(AlertMap(), [](const CString&, CAlertItem* item) {
        if (item != nullptr)
            item->m_arInfo.FreeExtra();
    });
    return loaded;
}

BOOL CVuRedodMgr::LoadHistory(const CString& folder)
{
    const CString path = PathIn(folder, detail::HistFileName(m_sCurrentDate));
    const detail::WriteGuard guard(AlertWLock());
    if (detail::UnsavedHistory::Instance().TakeFor(path, HistMap()))
        return TRUE;
    return LoadInto(HistMap(), path, detail::kHistListPath, detail::kHistSoundPath);
}

void CVuRedodMgr::ResetFolder(const CString& dataFolder, const CString& soundFolder)
{
    CString soundFile;
    soundFile.LoadString(IDS_DEFAULT_SOUND_FILE);
    m_sDefSoundPath = soundFolder + soundFile;
    {
        // One hold over the save and both loads: a record firing between them would have its
        // history entry wiped by the history load. The day's firings so far belong to the old
        // folder (its user), which is written first; a failed save keeps them aside for a retry.
        // The folder changes under the lock too, as a day change on the proxy's thread saves there.
        const detail::WriteGuard guard(AlertWLock());
        SaveHistoryFiles();
        m_sDataFolder = dataFolder;
        if (!LoadAlertList(m_sDataFolder) || !LoadHistory(m_sDataFolder))
            return;
        detail::RememberTheDaysFirings();
    }
    GetNewStockKey();
    if (m_pHistDlg != nullptr) {
        // The proxy's thread saves the day's history into the window's folder at a day change,
        // under this lock.
        const detail::WriteGuard guard(AlertWLock());
        detail::SetHistDlgFolder(*m_pHistDlg, m_sDataFolder);
    }
}

int CVuRedodMgr::GetAlertMap(const char* dataFolder)
{
    if (dataFolder == nullptr)
        return 0;
    return LoadAlertList(dataFolder) ? 1 : 0;
}

int CVuRedodMgr::GetHistMap(const char* dataFolder)
{
    if (dataFolder == nullptr)
        return 0;
    return LoadHistory(dataFolder) ? 1 : 0;
}

int CVuRedodMgr::AlertParamUpdate()
{
    if (GetAlertMap(m_sDataFolder.GetString()) == 0)
        return 0;
    {
        // The reloaded conditions take up what the day's history says of their firings.
        const detail::WriteGuard guard(AlertWLock());
        detail::RememberTheDaysFirings();
    }
    GetNewStockKey();
    return 1;
}

BOOL CVuRedodMgr::GetLastLoadError(CString& path, CString& reason)
{
    return GiveFileError(detail::LastLoadError, path, reason);
}

BOOL CVuRedodMgr::GetSaveError(CString& path, CString& reason)
{
    return GiveFileError(detail::LatestSaveError, path, reason);
}

void CVuRedodMgr::PlayAlertSound(CString path)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CFileFind finder;
    const CString& file = finder.FindFile(path) ? path : m_sDefSoundPath;
    PlaySoundA(file, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
}
