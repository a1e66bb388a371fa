#pragma once

namespace brimla::icons {

// One icon of an icon font: its name in the package's list and its code point.
struct IconEntry {
    const char* name;
    char32_t code_point;
};

// Generated at build time from the packages' own name lists (icon_tables.cpp), each in the
// byte order of its names.
extern const IconEntry MDI_ICONS[];
extern const int MDI_ICON_COUNT;
extern const IconEntry FA_ICONS[];
extern const int FA_ICON_COUNT;

} // namespace brimla::icons
