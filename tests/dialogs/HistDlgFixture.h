// The history window on the offscreen Qt platform with a host application whose services record
// what the window asks of them, and alert-center items made to order.
#pragma once

#include "tests/platform/ui/QtWidgetApp.h"

#include "dialogs/AlertHistDlg.h"
#include "dialogs/AlertReportControl.h"
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/ui/Keyboard.h"
#include "resources/DialogTemplates.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the host's alert-data service. It keeps the sinks and counts requests but calls no
// sink itself, so a test pushes items in by hand, as Deliver does.
class RecordingService final : public IKTAlertDataService {
public:
    int AdviseAlertSink(IKTSymbolAlertDataEvent* sink) override
    {
        // No check for duplicates: a sink advised twice is held twice, and one UnadviseAlertSink
        // removes both entries.
        sinks.push_back(sink);
        return 1;
    }
    int UnadviseAlertSink(IKTSymbolAlertDataEvent* sink) override
    {
        // std::erase returns how many entries went, so an unknown sink gives 0 and leaves the list
        // as it was.
        const auto removed = std::erase(sinks, sink);
        return removed != 0 ? 1 : 0;
    }
    void RequestAlertNotify(int code) override
    {
        // Other codes are accepted and leave no trace; Deliver hands the same code 4 to the
        // window.
        if (code == 4)
            ++requests;
    }

    std::vector<IKTSymbolAlertDataEvent*> sinks;
    std::atomic<int> requests { 0 };
};

class RecordingOptions final : public IKTAppOptionService {
public:
    int SetAppOption(const char* name, int value) override
    {
        options[name] = value;
        return 1;
    }
    int GetAppOption(const char* name, int defaultValue) override
    {
        // find, not operator[]: a read must not add an entry, so that options holds just what was
        // set.
        const auto found = options.find(name);
        return found != options.end() ? found->second : defaultValue;
    }

    std::map<std::string, int> options;
};

class RecordingApp final : public IKTApp {
public:
    // The result is a void pointer, so each service is first cast to the interface the caller will
    // cast it back to. An unknown service gives null.
    void* GetAppService(int service) override
    {
        if (service == kAlertDataService)
            return static_cast<IKTAlertDataService*>(&alerts);
        if (service == kOptionService)
            return static_cast<IKTAppOptionService*>(&options);
        return nullptr;
    }
    int AddWatchListSymbols(HWND owner, const char* symbols, int) override
    {
        // The last owner replaces the one before, while the symbol texts pile up in call order.
        watchOwner = owner;
        watchLists.emplace_back(symbols);
        return 0;
    }

    RecordingService alerts;
    RecordingOptions options;
    HWND watchOwner {};
    std::vector<std::string> watchLists;
};

// A manager whose order hook records its calls.
class TradingManager : public HostedManager {
public:
    struct Trade {
        std::string symbol;
        Field field;
        double price;
        int direction;
    };
    void DoTrade(const CString& symbolID, Field field, double price, int direction) override
    {
        // The base class's DoTrade is not called: an order ends here as an entry in trades.
        trades.push_back({ symbolID.str(), field, price, direction });
    }
    using CVuRedodMgr::m_pHistDlg;

    std::vector<Trade> trades;
};

// Makes an item of one fixed day with value type 1, the type that goes with the last price. The
// time is written as decimal digits: 93000 is 09:30:00.
inline KTSymbolAlertCenterDataItem MakeItem(const std::string& symbolID, int hhmmss, const std::string& condition = "cond",
                                            double lastPrice = 10.0, const std::string& direction = "1")
{
    KTSymbolAlertCenterDataItem item;
    item.m_nDate = 20240105;
    item.m_nTriggerTime = hhmmss;
    item.m_sSymbolID = detail::HostString(symbolID);
    item.m_sCondition = detail::HostString(condition);
    item.m_nValueType = 1;
    item.m_dLastPrice = lastPrice;
    item.m_sDirection = detail::HostString(direction);
    item.m_sDetail = detail::HostString("detail of " + symbolID);
    return item;
}

class HistDlgTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, so EnsureWidgetApp comes ahead of
    // the window. If Create fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        EnsureWidgetApp();
        ResetProcessState();
        dlg = new CAlertHistDlg(folder.c_str(), &manager, nullptr);
        ASSERT_TRUE(dlg->Create(IDD_ALERT_HISTORY, nullptr));
    }
    void TearDown() override
    {
        // A test may have closed the window already. Otherwise it goes here, while the manager,
        // app and folder it was given still exist.
        if (IsWindow(hwnd()))
            dlg->DestroyWindow();
        ResetProcessState();
    }

    HWND hwnd() const { return dlg->GetSafeHwnd(); }
    // Items delivered by the service and drained as the service's notification would.
    void Deliver(const std::vector<KTSymbolAlertCenterDataItem>& items)
    {
        // Each item is copied into a shared object of its own; one notification then covers the
        // whole batch.
        for (const auto& item : items)
            dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(item));
        dlg->OnAlertSinkNotify(4);
    }
    std::vector<std::string> Symbols()
    {
        // The ids come from the row data in display order, so sorting and filtering show in the
        // result.
        std::vector<std::string> out;
        for (int i = 0; i < dlg->GetRowCount(); ++i)
            out.push_back(dlg->GetRowCopy(i)->m_sSymbolID.str());
        return out;
    }

    // Declared before folder, which is initialised from it.
    const TempFolder m_folder { "histdlg" };
    const std::filesystem::path folder = m_folder.Path();
    TradingManager manager;
    RecordingApp app;
    CAlertHistDlg* dlg {};
};

} // namespace testing_support
