// The plug-in loader on a real module: its three exports, a module without the study function, one
// that cannot be loaded, and a host that calls through what it loaded.
#include "plugin_loader.h"
#include "standin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(PluginLoader, ResolvesTheThreeExportsAndTheHostCallsThroughThem) {
    LoadedPlugin plugin;
    std::string why;
    ASSERT_TRUE(loadPlugin(ECHO_PLUGIN, plugin, why)) << why;
    EXPECT_STREQ(plugin.dllName(), "Export to Tavimor");
    EXPECT_EQ(plugin.dllVersion(), TAVIMOR_VERSION);
    // The module's texts go back to the heap through the host, across the boundary.
    {
        StandinHost host;
        host.studyFunction = plugin.studyFunction;
        host.addChart(1).symbol = "ESZ6";
        host.addStudy(1, 1, true);
        host.declareInstances();
        host.call(1, 1, CallOptions());
        EXPECT_STREQ(host.instanceOf(1, 1)->record.studyDisplayName.chars(), "Echo");
        EXPECT_EQ(host.messages.front(), "defaults chart=1 study=1 symbol=ESZ6");
        EXPECT_EQ(host.messages[1], "call chart=1 study=1 index=1 update=1 last=0 chosen=0 time=43200 tick=0.25");
    }
    plugin.unload();
    EXPECT_EQ(plugin.module, nullptr);
    EXPECT_EQ(plugin.studyFunction, nullptr);
}

TEST(PluginLoader, RefusesAModuleWithoutAnExportOrOneThatCannotBeLoaded) {
    LoadedPlugin plugin;
    std::string why;
    EXPECT_FALSE(loadPlugin(IDENTITY_ONLY_PLUGIN, plugin, why));
    EXPECT_NE(why.find("does not export scsf_ExportTavimor"), std::string::npos) << why;
    EXPECT_EQ(plugin.module, nullptr);

    EXPECT_FALSE(loadPlugin("no-such-plugin", plugin, why));
    EXPECT_EQ(why.rfind("no-such-plugin: cannot load the plug-in: ", 0), 0u) << why;
    EXPECT_EQ(plugin.module, nullptr);
}

TEST(PluginLoader, TheDefaultPlugInIsTheOneBesideTheProgram) {
    std::filesystem::path beside = pluginBesideProgram();
#ifdef _WIN32
    EXPECT_EQ(beside.filename(), "ExportTavimor.dll");
#else
    EXPECT_EQ(beside.filename(), "ExportTavimor.so");
#endif
    EXPECT_TRUE(std::filesystem::exists(beside)) << beside;
}

}  // namespace
