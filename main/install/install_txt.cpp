#include "install/install_txt.h"

#include "frame/line_reader.h"
#include "frame/text.h"

bool IsPlainFolderName(const std::string& directory) {
    if (directory.empty() || directory == "." || directory == "..")
        return false;
    if (directory.back() == '.' || directory.back() == ' ')
        return false;
    for (const char* separator : {"\\", "/", ":"}) {
        if (FindSingleByte(directory, separator) != std::string::npos)
            return false;
    }
    return true;
}

bool ParseInstallTxt(const std::string& bytes, InstallDescription* values) {
    *values = InstallDescription{};
    ForEachKeyValue(bytes, [values](const std::string& key, const std::string& value) {
        if (key == "name")
            values->name = value;
        else if (key == "type")
            values->type = value;
        else if (key == "directory")
            values->directory = value;
        else if (key == "accept")
            values->accept = value;
    });
    return !values->name.empty() && !values->type.empty() && IsPlainFolderName(values->directory);
}

bool ReadInstallTxt(const std::string& path, InstallDescription* values) {
    std::string bytes;
    if (!ReadSmallTextFile(path, bytes)) {
        *values = InstallDescription{};
        return false;
    }
    return ParseInstallTxt(bytes, values);
}
