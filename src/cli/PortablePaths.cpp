#include "Files.h"

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

} // namespace

std::string JoinPath(const std::string &folder, const std::string &name) {
#ifdef _WIN32
    constexpr char Separator = '\\';
#else
    constexpr char Separator = '/';
#endif
    if (folder.empty())
        return name;
    return IsSeparator(folder.back()) ? folder + name : folder + Separator + name;
}

std::string FolderOf(const std::string &path) {
    std::size_t end = path.size();
    while (end > 1 && IsSeparator(path[end - 1]))
        --end;
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return ".";
    while (end > 1 && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}
