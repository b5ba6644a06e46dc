// Small ghost and shell archives for the installation tests, built in memory.
#pragma once

#include <string>

#include "../unit/zip_builder.h"

namespace installarchives {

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

}  // namespace installarchives
