// Small ghost and shell archives for the installation tests, built in memory, and an
// installed ghost for the tests that replace one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../unit/zip_builder.h"
#include "harness.h"
#include "links.h"

namespace installarchives {

namespace fs = std::filesystem;
using zipbuild::File;

// A ghost `name` that installs into ghost\`directory`.
inline std::string GhostArchive(const std::string& name, const std::string& directory) {
    return zipbuild::Build({
        File("install.txt", "type,ghost\r\nname," + name + "\r\ndirectory," + directory + "\r\n"),
        File("ghost/master/descript.txt", "name," + name + "\r\nsakura.name,S\r\nkero.name,K\r\n"),
        File("shell/master/descript.txt", "name,master\r\ncraftman,me\r\n"),
    });
}

// The shell "Winter" for the ghost named `accept`, into its shell\`directory`.
inline std::string ShellArchive(const std::string& accept, const std::string& directory) {
    return zipbuild::Build({
        File("install.txt", "type,shell\r\nname,Winter\r\ndirectory," + directory + "\r\naccept," + accept + "\r\n"),
        File("descript.txt", "name,Winter\r\ncraftman,me\r\n"),
        File("surface0.png", "not really a picture"),
    });
}

// The ghost folder ghost\test of the program folder, installed before: a file old.txt, and
// a link ghost\linked to the folder "outside" (beside ghost\) that holds keep.txt. A
// declined replace leaves it as it is; GhostArchive("New", "test") replaces it.
struct GhostToReplace {
    explicit GhostToReplace(const fs::path& programDir)
        : target(programDir / "ghost" / "test"), outside(programDir / "outside") {
        fs::create_directories(target / "ghost" / "master");
        harness::WriteFileBytes(target / "old.txt", "old");
        fs::create_directories(outside);
        harness::WriteFileBytes(outside / "keep.txt", "keep");
        linked = links::CreateFolderLink(target / "ghost" / "linked", outside, &linkKind);
    }

    void ExpectKept() const {
        EXPECT_EQ(harness::ReadFileBytes(target / "old.txt"), "old");
        EXPECT_FALSE(fs::exists(target / "shell"));
    }
    void ExpectReplaced() const {
        EXPECT_FALSE(fs::exists(target / "old.txt"));
        EXPECT_EQ(harness::ReadFileBytes(target / "ghost" / "master" / "descript.txt"),
                  "name,New\r\nsakura.name,S\r\nkero.name,K\r\n");
        // The link was never followed: what it pointed at stays (the link itself goes on
        // Windows; Wine keeps a link to a folder that is not empty).
        if (linked) {
            fs::path link = target / "ghost" / "linked";
            EXPECT_TRUE(!fs::exists(link) || links::IsLink(link)) << linkKind;
        }
        EXPECT_EQ(harness::ReadFileBytes(outside / "keep.txt"), "keep");
    }

    fs::path target, outside;
    bool linked = false;
    std::string linkKind;  // how the link was made
};

}  // namespace installarchives
