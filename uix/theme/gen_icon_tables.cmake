# Generates the icon tables from the icon packages' own name lists.
#   cmake -DMDI_SCSS=<@mdi/font scss/_variables.scss> -DFA_SCSS=<fontawesome scss/_variables.scss>
#         -DOUT_DIR=<dir> -P gen_icon_tables.cmake
# Writes <OUT_DIR>/fa_glyphs.h (one constant per Font Awesome icon) and
# <OUT_DIR>/icon_tables.cpp (name -> code point tables of both fonts).

file(STRINGS "${MDI_SCSS}" mdi_lines REGEX "^  \"[a-z0-9-]+\": F[0-9A-F]+,?$")
file(STRINGS "${FA_SCSS}" fa_lines REGEX "^\\$fa-var-[a-z0-9-]+: \\\\[0-9a-f]+;$")
list(LENGTH mdi_lines mdi_count)
list(LENGTH fa_lines fa_count)
if(mdi_count LESS 1000 OR fa_count LESS 1000)
  message(FATAL_ERROR "gen_icon_tables: unexpected icon lists (${mdi_count} mdi, ${fa_count} fa)")
endif()

set(header "// Generated from @fortawesome/fontawesome-free's name list. Do not edit.\n#pragma once\n\nnamespace brimla::fa {\n")
set(table "// Generated from the icon packages' name lists. Do not edit.\n#include \"uix/theme/icon_table.h\"\n\nnamespace brimla::icons {\n\nconst IconEntry MDI_ICONS[] = {\n")
# Each table is in the byte order of its names, for a binary search: entries "name code",
# sorted (the space sorts before every character of a name).
set(mdi_entries "")
foreach(line IN LISTS mdi_lines)
  string(REGEX MATCH "\"([a-z0-9-]+)\": (F[0-9A-F]+)" _ "${line}")
  list(APPEND mdi_entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
list(SORT mdi_entries)
foreach(entry IN LISTS mdi_entries)
  string(REPLACE " " ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  string(APPEND table "    {\"${name}\", 0x${code}},\n")
endforeach()
string(APPEND table "};\nconst int MDI_ICON_COUNT = ${mdi_count};\n\nconst IconEntry FA_ICONS[] = {\n")
set(fa_entries "")
foreach(line IN LISTS fa_lines)
  string(REGEX MATCH "fa-var-([a-z0-9-]+): \\\\([0-9a-f]+);" _ "${line}")
  list(APPEND fa_entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
list(SORT fa_entries)
foreach(entry IN LISTS fa_entries)
  string(REPLACE " " ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  string(TOUPPER "${name}" ident)
  string(REPLACE "-" "_" ident "${ident}")
  # Prefixed, so no constant collides with a macro (INFINITY) or starts with a digit.
  string(APPEND header "inline constexpr char32_t FA_${ident} = 0x${code};\n")
  string(APPEND table "    {\"${name}\", 0x${code}},\n")
endforeach()
string(APPEND header "\n} // namespace brimla::fa\n")
string(APPEND table "};\nconst int FA_ICON_COUNT = ${fa_count};\n\n} // namespace brimla::icons\n")

file(WRITE "${OUT_DIR}/fa_glyphs.h.tmp" "${header}")
file(WRITE "${OUT_DIR}/icon_tables.cpp.tmp" "${table}")
file(COPY_FILE "${OUT_DIR}/fa_glyphs.h.tmp" "${OUT_DIR}/fa_glyphs.h" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_DIR}/icon_tables.cpp.tmp" "${OUT_DIR}/icon_tables.cpp" ONLY_IF_DIFFERENT)
