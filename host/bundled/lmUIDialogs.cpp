// The bundled single-instance dialog base, lmDoModal and lmShowDllMessage.
#include "host/lmCommonWindows.h"
#include "host/lmUI.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(CSingletonDlg, CDialog)
END_MESSAGE_MAP()

CSingletonDlg::CSingletonDlg(LPCTSTR key, UINT templateId, CWnd* parent, int)
    : CDialog(templateId, parent), m_sKey(key != nullptr ? key : "")
{
}

int lmDoModal(CDialog* dialog, int, int, int)
{
    return dialog != nullptr ? static_cast<int>(dialog->DoModal()) : -1;
}

namespace {

// String id of one module's table for the process code page; the module's alone, as a string
// loads from the instance handle it is asked for.
bool LoadModuleString(HINSTANCE module, UINT id, std::string& out)
{
    if (module == nullptr)
        return false;
    const unsigned codePage = GetACP();
    const std::span<const StringResource> table =
        codePage == CP_GBK ? module->strings.simplified : module->strings.traditional;
    const auto it = std::find_if(table.begin(), table.end(), [id](const StringResource& r) { return r.id == id; });
    if (it == table.end())
        return false;
    out = Utf8ToCodePage(it->text, codePage);
    return true;
}

} // namespace

int lmShowDllMessage(HWND owner, HINSTANCE module, UINT stringId, UINT type)
{
    std::string text;
    if (!LoadModuleString(module, stringId, text))
        return 0;
    return lmShowMessageStr(owner, text.c_str(), type);
}
