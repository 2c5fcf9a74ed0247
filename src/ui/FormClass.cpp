#include "FormClass.h"

#include "Win32Handles.h"

#include "../../res/resource.h"

namespace {

// The icon at the size the system shows it in. A shared image would be whichever size was
// loaded first, whatever size is asked; these are the program's own, loaded once and kept
// for the classes, which live as long as the program.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_VARNOCK), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

struct ProgramIcons {
    Icon large, small;
};

const ProgramIcons &Icons(HINSTANCE instance) {
    static const ProgramIcons icons{Icon(ProgramIcon(instance, SM_CXICON, SM_CYICON)),
                                    Icon(ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON))};
    return icons;
}

} // namespace

bool RegisterFormClass(const char *className, WNDPROC procedure, HBRUSH background) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(instance, className, &wc))
        return true;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = Icons(instance).large.get();
    wc.hIconSm = Icons(instance).small.get();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExA(&wc) != 0;
}
