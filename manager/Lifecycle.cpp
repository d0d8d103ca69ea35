// The manager's lifecycle: the proxy callback over the registry, Init and Fini.
#include "manager/CVuRedodMgr.h"

#include "host/HVProxy.h"
#include "host/lmStock.h"
#include "manager/FiringMemory.h"
#include "manager/ManagerRegistry.h"
#include "manager/UnsavedHistory.h"
#include "persistence/AlertMap.h"
#include "platform/core/ModuleState.h"
#include "resources/Resource.h"

#include <ctime>

void AlertEventProc(AlertDataNotify::AlertData* record)
{
    // Taken once: the registry lives until the library unloads.
    static detail::ManagerRegistry& registry = detail::ManagerRegistry::Instance();
    registry.ForEach([record](CVuRedodMgr* manager) {
        if (manager != nullptr)
            manager->AlertDataNotify(record);
    });
}

int CVuRedodMgr::Init(const char* dataFolder, const char* ownerID, CWnd* owner, const char* soundFolder)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HVAddAlertEvent(&AlertEventProc);
    detail::ManagerRegistry::Instance().Add(this);

    m_sDataFolder = dataFolder != nullptr ? dataFolder : "";
    m_sOwnerID = ownerID != nullptr ? ownerID : "";
    CString soundFile;
    soundFile.LoadString(IDS_DEFAULT_SOUND_FILE);
    m_sDefSoundPath = CString(soundFolder != nullptr ? soundFolder : "") + soundFile;
    SetOwner(owner);

    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    m_sCurrentDate.Format("%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);

    {
        // One hold over both loads: a record firing between them would have its history entry
        // wiped by the history load.
        const detail::WriteGuard guard(AlertWLock());
        if (!LoadAlertList(m_sDataFolder) || !LoadHistory(m_sDataFolder))
            return 0;
        detail::RememberTheDaysFirings();
    }

    if (!m_bRefTablesSet) {
        CStockAttr::SetSpreadInfo();
        CStockKey::SetExchInfo();
        CStockKey::SetSymbolTypeInfo();
        CStockKey::SetTADataInfo();
        m_bRefTablesSet = true;
    }
    GetNewStockKey();
    // Without a history window (no widget application) the manager works on; AlertHistory can
    // make the window later.
    InitDlgUi(owner);
    return 1;
}

int CVuRedodMgr::Fini()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HVRemoveAlertEvent(&AlertEventProc);
    // Any manager's Fini ends every manager's deliveries, as the callback is shared.
    detail::ManagerRegistry::Instance().Clear();
    EndTicksAndHistory();

    const detail::WriteGuard guard(AlertWLock());
    AlertMap().RemoveAllItems();
    // A history whose save failed stays in memory for the next save (by a later Init's manager).
    if (!detail::UnsavedHistory::Instance().MapUnsaved())
        HistMap().RemoveAllItems();
    return 1;
}
