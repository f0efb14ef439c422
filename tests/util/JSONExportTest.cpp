// Lua tables as JSON text: arrays, objects, empty tables, the number text,
// escaping, NaN and the infinities as null, the tables JSON cannot hold, and
// the exported documents read back by an independent parser (Python's json).
#include "JSONTestSupport.h"
#include "support/Failures.h"

#include <lua/JSONExporter.h>
#include <lua/JSONImporter.h>
#include <util/parseJSON.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct ExportTest : ::testing::Test
{
    QuietDebug quiet;
    lua::LuaState state;

    // Runs source, which sets the global t, and exports t the way the
    // script host does.
    std::string exportOf(const std::string& source)
    {
        runLua(state, source);
        lua::LuaTable t = state.getGlobals().getTable("t");
        lua::JSONExporter exporter;
        exporter.beginVisit();
        t.accept(exporter);
        exporter.endVisit();
        return toStd(exporter.toString());
    }

    // The message of the exception that exporting source throws.
    std::string failureOf(const std::string& source)
    {
        const std::string failure = test::failureOf([&] { exportOf(source); });
        return failure.empty() ? "<no failure>" : failure;
    }
};

const char* const MIXED = "Cannot export a table with both sequence and keyed entries as JSON";
const char* const NEGATIVE = "Cannot export a negative number key as JSON";

} // namespace

TEST_F(ExportTest, TablesBecomeCompactJSON)
{
    struct Case
    {
        const char* source;
        const char* json;
    };
    const Case cases[] = {
        {"t = {1, 2}", "[1,2]"},
        {"t = {}", "{}"},
        {"t = {x = 0.1}", "{\"x\":0.1000000014901161}"},
        {"t = {'a', true, false, -0.5, 16777217}", "[\"a\",true,false,-0.5,16777216]"},
        {"t = {{}, {}}", "[{},{}]"},
        {"t = {a = {}}", "{\"a\":{}}"},
        {"t = {{1, 2}, {3}}", "[[1,2],[3]]"},
        {"t = {a = {1, {b = false}}}", "{\"a\":[1,{\"b\":false}]}"},
        {"t = {{{{}}}}", "[[[{}]]]"},
        {"t = {n = 1e30}", "{\"n\":1.000000015047466e+30}"},
        // Values JSON has no text for: functions and other natives are left out.
        {"t = {f = print}", "{}"},
        {"t = {1, print, 3}", "[1,3]"},
        {"t = {_G = 1, a = 2}", "{\"a\":2}"},
        {"t = {[0] = 'zero'}", "[\"zero\"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.json, exportOf(c.source)) << c.source;
}

TEST_F(ExportTest, KeysAndStringsAreEscaped)
{
    struct Case
    {
        const char* source;
        std::string json;
    };
    const Case cases[] = {
        {"t = {'a\\tb/c'}", "[\"a\\tb\\/c\"]"},
        {"t = {'\\1'}", "[\"\\u0001\"]"},
        {"t = {'\\b\\t\\n\\f\\r\"\\\\/'}", "[\"\\b\\t\\n\\f\\r\\\"\\\\\\/\"]"},
        {"t = {'\\0', '\\31', '\\127'}", "[\"\",\"\\u001f\",\"\x7f\"]"},
        // Bytes from 0x80 up are copied unchanged.
        {"t = {['k\\195\\169y\"'] = '\\226\\130\\172'}", "{\"k\xc3\xa9y\\\"\":\"\xe2\x82\xac\"}"},
        {"t = {[''] = ''}", "{\"\":\"\"}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.json, exportOf(c.source)) << c.source;

    // Long strings escape the same across the block boundaries of the writer.
    std::string expected = "[\"";
    for (int i = 0; i < 300; ++i)
        expected += "x\\n\\u0002";
    expected += "\"]";
    EXPECT_EQ(expected, exportOf("t = {string.rep('x\\n\\2', 300)}"));
}

TEST_F(ExportTest, NaNAndInfinitiesBecomeNull)
{
    EXPECT_EQ("[null,null,null,1]", exportOf("t = {1/0, -1/0, 0/0, 1}"));
    EXPECT_EQ("{\"n\":null}", exportOf("t = {n = 0/0}"));
}

TEST_F(ExportTest, TablesJSONCannotHoldAreRefused)
{
    struct Case
    {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        // Either order of the two kinds in the walk is refused.
        {"t = {1, a = 2}", MIXED},    {"t = {a = 2, [1] = 1}", MIXED},      {"t = {a = 1, [1] = {}}", MIXED},
        {"t = {{}, b = {}}", MIXED},  {"t = {a = {1, b = 2}}", MIXED},      {"t = {{{1, x = true}}}", MIXED},
        {"t = {[-1] = 5}", NEGATIVE}, {"t = {a = {[-3] = 'x'}}", NEGATIVE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, failureOf(c.source)) << c.source;

    // A table under a negative key arrives without a name, like an element.
    EXPECT_EQ("[{\"a\":1}]", exportOf("t = {[-1] = {a = 1}}"));
}

TEST_F(ExportTest, ExportedDocumentsParseBackWithAnIndependentParser)
{
    installDescribe(state);
    struct Case
    {
        const char* source;
        const char* canonical; // Python's json.dumps(sort_keys=True, separators=(',', ':'))
    };
    const Case cases[] = {
        {"t = {name = 'abc', n = 0.5, list = {1, 2, 3}, nested = {deep = {ok = true}}, empty = {}}",
         "{\"empty\":{},\"list\":[1,2,3],\"n\":0.5,\"name\":\"abc\",\"nested\":{\"deep\":{\"ok\":true}}}"},
        {"t = {s = 'tab\\t nl\\n cr\\r quote\" slash/ back\\\\ bell\\7 \\195\\169\\226\\130\\172'}",
         "{\"s\":\"tab\\t nl\\n cr\\r quote\\\" slash/ back\\\\ bell\\u0007 \\u00e9\\u20ac\"}"},
        {"t = {['a\"b'] = 1, ['c\\\\d'] = 2, ['e/f'] = 3, ['\\1'] = 4, ['\\195\\188'] = 5}",
         "{\"\\u0001\":4,\"a\\\"b\":1,\"c\\\\d\":2,\"e/f\":3,\"\\u00fc\":5}"},
        {"t = {nan = 0/0, inf = 1/0, ninf = -1/0, big = 1e30, small = -1e-30, z = 0, tenth = 0.1}",
         "{\"big\":1.000000015047466e+30,\"inf\":null,\"nan\":null,\"ninf\":null,\"small\":-1.000000003171077e-30,"
         "\"tenth\":0.1000000014901161,\"z\":0}"},
        {"t = {1, 'two', true, false, {}, {x = 1}, {{}}}", "[1,\"two\",true,false,{},{\"x\":1},[{}]]"},
        {"t = {} local v = t for i = 1, 60 do v.k = {n = i} v = v.k end", nullptr},
        {"t = {}", "{}"},
    };
    std::vector<std::string> documents;
    for (const Case& c : cases)
        documents.push_back(exportOf(c.source));

    bool available = false;
    std::vector<std::string> canonical = canonicalByPython(documents, available);
    if (!available)
        GTEST_SKIP() << "python3 is not available to read the documents back";
    ASSERT_EQ(documents.size(), canonical.size());
    for (size_t i = 0; i < documents.size(); ++i)
    {
        EXPECT_EQ(std::string::npos, canonical[i].find("ERROR")) << documents[i] << "\n" << canonical[i];
        if (cases[i].canonical != nullptr)
        {
            EXPECT_EQ(cases[i].canonical, canonical[i]) << documents[i];
        }
    }

    // The engine reads its own text back to the same table. NaN and the
    // infinities come back as absent entries, and a root array cannot be
    // imported: only the other documents are compared.
    for (size_t i = 0; i < documents.size(); ++i)
    {
        if (documents[i].find("null") != std::string::npos || documents[i][0] == '[')
            continue;
        runLua(state, cases[i].source);
        const std::string before = describeGlobal(state, "t");
        runLua(state, "t = {}");
        lua::LuaTable t = state.getGlobals().getTable("t");
        lua::JSONImporter importer(&t);
        util::parseJSON(documents[i].c_str(), importer);
        EXPECT_EQ(before, describeGlobal(state, "t")) << documents[i];
    }
}
