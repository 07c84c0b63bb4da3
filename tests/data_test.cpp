// SPDX-License-Identifier: MIT
// data_test.cpp -- the shipped data/ is exactly what tools/makedata writes
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testsupport.h"

namespace {

// Every regular file under dir, by its path relative to dir (the icon sizes live in a subfolder).
std::set<std::string> filesIn(const std::string &dir, const std::string &prefix = "") {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (stat((dir + "/" + name).c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode)) names.insert(prefix + name);
            if (S_ISDIR(st.st_mode)) names.merge(filesIn(dir + "/" + name, prefix + name + "/"));
        }
        closedir(d);
    }
    return names;
}

}  // namespace

TEST(ShippedData, RegeneratesByteForByte) {
    const std::string out = fixturePath("regenerated");  // goes with the test's folder
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    const std::string command = std::string(WOBBLER_MAKEDATA) + " " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::set<std::string> made = filesIn(out);
    const std::set<std::string> shipped = filesIn(sourceDir() + "/data");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made, shipped) << "data/ and the generator's output hold different files";
    for (const std::string &name : made) {
        EXPECT_TRUE(readFile(out + "/" + name) == readFile(sourceDir() + "/data/" + name))
            << "data/" << name << " differs from what tools/makedata writes; run makedata data";
    }
}
