// The bundled alert center's field and condition names, kept as UTF-8 and converted to a code page
// the first time texts in it are read.
#include "host/bundled/HostFieldNames.h"

#include "host/lmCommon.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <array>
#include <mutex>
#include <string>

namespace bundled::detail {
namespace {

// The host's own copy of the names the alert library shows, one per watchable field, with the
// item value type that carries the field.
struct HostField {
    std::int32_t field;
    std::int32_t valueType;
    std::string_view traditional; // UTF-8
    std::string_view simplified;  // UTF-8
};

constexpr HostField kFields[] = {
    { 48, 1, "成交", "成交" },         { 78, 2, "漲跌", "涨跌" },         { 79, 3, "漲跌幅", "涨跌幅" },
    { 51, 4, "單量", "单量" },         { 52, 5, "總量", "总量" },         { 49, 6, "買進", "买进" },
    { 50, 7, "賣出", "卖出" },         { 72, 8, "總委買", "总委买" },     { 74, 9, "總委賣", "总委卖" },
    { 14, 10, "內盤量", "内盘量" },    { 15, 11, "外盤量", "外盘量" },    { 80, 12, "內外盤比", "内外盘比" },
    { 66, 13, "基差", "基差" },
};
constexpr std::size_t kFieldCount = std::size(kFields);

// The names as the library's texts carry them in one code page. The library writes its texts in
// the language its code page stands for (950 Traditional, 936 Simplified); the source text follows
// the host's language setting instead, so both of its wordings are kept.
struct CodePageNames {
    std::array<std::string, kFieldCount> fields;
    std::string greater;
    std::string less;
    std::string sourceTraditional;
    std::string sourceSimplified;
};

CodePageNames Convert(unsigned codePage)
{
    const bool traditional = codePage != CP_GBK;
    CodePageNames names;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        names.fields[i] = Utf8ToCodePage(traditional ? kFields[i].traditional : kFields[i].simplified, codePage);
    names.greater = Utf8ToCodePage(traditional ? "大於" : "大于", codePage);
    names.less = Utf8ToCodePage(traditional ? "小於" : "小于", codePage);
    names.sourceTraditional = Utf8ToCodePage("價格警示", codePage);
    names.sourceSimplified = Utf8ToCodePage("价格警示", codePage);
    return names;
}

// The process code page can change between tests and at the host's start, so each code page
// keeps its own conversion; the process accepts only these two.
const CodePageNames& NamesFor(unsigned codePage)
{
    static std::array<std::once_flag, 2> once;
    static std::array<CodePageNames, 2> names;
    const std::size_t slot = codePage == CP_GBK ? 1 : 0;
    std::call_once(once[slot], [&] { names[slot] = Convert(slot == 1 ? CP_GBK : CP_BIG5); });
    return names[slot];
}

} // namespace

std::int32_t ValueTypeForFieldName(std::string_view name)
{
    const CodePageNames& names = NamesFor(GetACP());
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (names.fields[i] == name)
            return kFields[i].valueType;
    }
    return 0;
}

std::string_view DirectionText(std::string_view condition, std::string_view fieldName)
{
    // Compared whole from the field name's end, which is a character boundary, so no match can
    // begin on the second byte of a double-byte character.
    // The empty results are literals, never a null view: the item's text assignment copies from
    // the view's address.
    if (!condition.starts_with(fieldName))
        return "";
    const std::string_view rest = condition.substr(fieldName.size());
    const CodePageNames& names = NamesFor(GetACP());
    if (rest.starts_with(names.greater))
        return "1";
    if (rest.starts_with(names.less))
        return "2";
    return "";
}

std::string_view SourceText()
{
    const CodePageNames& names = NamesFor(GetACP());
    return IsTraditionChinese() ? names.sourceTraditional : names.sourceSimplified;
}

} // namespace bundled::detail
