// Stands in for one of the game's programs: it opens no window and waits until it is ended.
// With --deny-query it refuses every right to its process, as a server of another account or
// a service does to this user.
#include <windows.h>

#include <aclapi.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    if (std::strstr(commandLine, "--deny-query")) {
        ACL empty;
        InitializeAcl(&empty, sizeof empty, ACL_REVISION);
        SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &empty, nullptr);
    }
    Sleep(INFINITE);
    return 0;
}
