// The parser tests' common ground: a holder that records what the parser hands it, raw file
// helpers, a small alert list, and a fixture with a folder of its own and the code page restored.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "xml/FileErrors.h"
#include "xml/XmlHolder.h"
#include "xml/XmlNode.h"

#include "support/TempFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

// One element as a reader saw it: the attributes present among those the files use, by name.
using Attributes = std::map<std::string, std::string>;

// Records every call the parser makes, with the attributes of each node it was handed.
struct RecordingHolder : CXmlHolder {
    void ReadListNodes(const CXmlNodeList& nodes) override { Record("list", nodes); }
    void ReadSoundNodes(const CXmlNodeList& nodes) override { Record("sound", nodes); }
    BOOL WriteXmlText(CString list, CString sound, CString& out) override
    {
        calls.push_back("write " + list.str() + " " + sound.str());
        out = text;
        return writeResult;
    }

    void Record(const std::string& call, const CXmlNodeList& nodes)
    {
        calls.push_back(call);
        std::vector<Attributes>& seen = call == "list" ? list : sound;
        for (const CXmlNode& node : nodes) {
            Attributes attributes;
            for (const char* name : { "ID", "Note", "Value1", "Enable", "Path" }) {
                CString value("stale");
                if (node.GetAttribute(name, value))
                    attributes[name] = value.str();
                EXPECT_EQ(node.HasAttribute(name), attributes.count(name) == 1) << name;
            }
            seen.push_back(attributes);
        }
    }

    std::vector<std::string> calls;
    std::vector<Attributes> list;
    std::vector<Attributes> sound;
    CString text;
    BOOL writeResult { TRUE };
};

inline std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

using testing_support::ReadRaw;
using testing_support::WriteRaw;

inline std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline const char kAlertList[] = "<?xml version='1.0' encoding='big5' ?>\n"
                          "<Result>\n<AlertList>\n"
                          "\t<List ID='2330.TW' Type='3' Field='4' TickID ='0' Value1='600' Value2='' Check='1' Note='' />\n"
                          "</AlertList>\n<AlertSound>\n"
                          "\t<List Enable='1' Path='/snd/ding.wav'/>\n"
                          "</AlertSound>\n</Result>\n";

// Each test works in a folder of its own and in the code page it chooses; both are put back.
class XmlParserTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_codePage = GetACP();
        detail::ForgetFileErrors();
    }
    void TearDown() override
    {
        SetProcessCodePage(m_codePage);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    const TempFolder m_folder { "xml" };
    const std::string m_dir = m_folder.String();
    unsigned m_codePage { CP_BIG5 };
};

} // namespace testing_support
