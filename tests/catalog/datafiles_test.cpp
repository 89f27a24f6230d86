#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalog/datafiles.h"
#include "catalog/test_files.h"

namespace nocturo {
namespace {

using testfiles::TempFolder;

// Each test sets the variable and the executable folder it needs and puts back
// what was there.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("NOCTURO_DATA_DIR")) saved_ = v;
        unsetenv("NOCTURO_DATA_DIR");
    }
    void TearDown() override {
        if (saved_) {
            setenv("NOCTURO_DATA_DIR", saved_->c_str(), 1);
        } else {
            unsetenv("NOCTURO_DATA_DIR");
        }
        setExecutableFolder("");
    }

    std::optional<std::string> saved_;
};

TEST_F(DataFiles, SearchesTheFoldersInOrder) {
    TempFolder dir;
    setenv("NOCTURO_DATA_DIR", dir.file("env").c_str(), 1);
    setExecutableFolder(dir.file("prefix/bin"));
    const std::vector<std::string> folders = dataSearchFolders();
    // A program outside its build tree (installed, or unpacked from the
    // package) never falls back on the source tree.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], dir.file("env"));
    EXPECT_EQ(folders[1], dir.file("prefix/bin"));
    EXPECT_EQ(folders[2], dir.file("prefix/share/nocturo"));
    // The installed data folder, fixed when the program is configured.
    EXPECT_TRUE(std::filesystem::path(folders[3]).is_absolute()) << folders[3];
    EXPECT_EQ(std::filesystem::path(folders[3]).filename(), "nocturo") << folders[3];

    // Each file is found in the first folder that has it.
    dir.write("env/a.dat", "env");
    dir.write("prefix/bin/a.dat", "exe");
    dir.write("prefix/bin/b.dat", "exe");
    dir.write("prefix/share/nocturo/b.dat", "share");
    dir.write("prefix/share/nocturo/c.dat", "share");
    std::vector<std::string> tried;
    EXPECT_EQ(findDataFile("a.dat", &tried), dir.file("env/a.dat"));
    EXPECT_EQ(tried, std::vector<std::string>{dir.file("env/a.dat")});
    tried.clear();
    EXPECT_EQ(findDataFile("b.dat", &tried), dir.file("prefix/bin/b.dat"));
    EXPECT_EQ(tried, (std::vector<std::string>{dir.file("env/b.dat"), dir.file("prefix/bin/b.dat")}));
    EXPECT_EQ(findDataFile("c.dat"), dir.file("prefix/share/nocturo/c.dat"));

    // Without the variable the executable's folder comes first.
    unsetenv("NOCTURO_DATA_DIR");
    EXPECT_EQ(findDataFile("a.dat"), dir.file("prefix/bin/a.dat"));
    EXPECT_EQ(dataSearchFolders().front(), dir.file("prefix/bin"));
}

TEST_F(DataFiles, OnlyAProgramInsideItsBuildTreeLooksInTheSourceTree) {
    const std::string source =
        std::filesystem::path(NOCTURO_SOURCE_DATADIR).lexically_normal().string();
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto looksInSource = [&source](const std::string& exeFolder) {
        setExecutableFolder(exeFolder);
        const std::vector<std::string> folders = dataSearchFolders();
        return std::find(folders.begin(), folders.end(), source) != folders.end() &&
               folders.back() == source;
    };
#ifdef NOCTURO_NO_SOURCE_TREE_DATA
    // A packaged build knows no source tree, even run from its build tree.
    EXPECT_FALSE(looksInSource(self.string()));
    EXPECT_FALSE(looksInSource((self / ".." / "app").string()));
#else
    // This test program lives in the build tree, as the program does when run
    // from there; so does any folder below the build tree's top.
    EXPECT_TRUE(looksInSource(self.string()));
    EXPECT_TRUE(looksInSource((self / ".." / "app").string()));
#endif
    // An unpacked package, an installed copy, and a folder whose name merely
    // starts like the build tree's.
    TempFolder dir;
    EXPECT_FALSE(looksInSource(dir.file("root/usr/bin")));
    EXPECT_FALSE(looksInSource("/usr/bin"));
    EXPECT_FALSE(looksInSource(self.parent_path().string() + "-copy/usr/bin"));
}

TEST_F(DataFiles, AFileFoundNowhereListsEveryPlaceTried) {
    TempFolder dir;
    setenv("NOCTURO_DATA_DIR", dir.path().c_str(), 1);
    setExecutableFolder(dir.file("bin"));
    // A folder of the right name is not a data file.
    std::filesystem::create_directories(dir.file("bin/stars9.dat"));
    std::vector<std::string> tried;
    EXPECT_EQ(findDataFile("stars9.dat", &tried), "");
    const std::vector<std::string> folders = dataSearchFolders();
    ASSERT_EQ(tried.size(), folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(tried[i], folders[i] + "/stars9.dat");
    }
}

TEST_F(DataFiles, WithoutASetFolderUsesTheRunningProgramsFolder) {
    setExecutableFolder("");
    const std::string exe =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().lexically_normal().string();
    const std::vector<std::string> folders = dataSearchFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), exe);
}

}  // namespace
}  // namespace nocturo
