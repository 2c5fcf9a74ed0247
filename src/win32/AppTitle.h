#pragma once

// Caption of every message box that names no caption of its own.
inline constexpr const char AppTitle[] = "VARNOCK";
