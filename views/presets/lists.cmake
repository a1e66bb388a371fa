# Preset views (lists): files relative to views/ (BRIMLA_PRESETS_LISTS_SOURCES, _QML, _RESOURCES).
# For the browser and the save views (docs/presets.md, "Lists and details"):
# - the highlight text of a preset is `PresetViewRules.get_preset_highlight_text(preset)` (QML
#   singleton; C++ `brimla::preset_views::highlight_text`, lists/preset_view_rules.h);
# - owner types `PresetOwnerType.USER` / `.SYSTEM` / `.OTHER`, and the owner type of a cloud
#   preset against a facade: `PresetViewRules.owner_type(preset, brimla)`;
# - the dialogs: `PresetDialogs.rating_selector_dialog(brimla, "presets", id, cb)` and
#   `PresetDialogs.report_dialog(brimla, "presets", id, name, cb)`;
# - `SharedPresetsView`'s flag of all shared presets is `public_` (`public` is reserved in QML).
set(BRIMLA_PRESETS_LISTS_SOURCES
  presets/lists/preset_view_rules.h presets/lists/preset_view_rules.cpp
  presets/lists/rounded_image.h presets/lists/rounded_image.cpp
  presets/lists/shared_presets_pager.h presets/lists/shared_presets_pager.cpp
  presets/lists/system_presets_source.h presets/lists/system_presets_source.cpp
  presets/lists/preset_actions.h presets/lists/preset_actions.cpp)
set(BRIMLA_PRESETS_LISTS_QML
  presets/lists/FailedConnectionSnackbar.qml
  presets/lists/StarRatingText.qml
  presets/lists/StarRatingWidget.qml
  presets/lists/PulseButtonStarRatingWidget.qml
  presets/lists/PulseButton.qml
  presets/lists/PresetRecycleItem.qml
  presets/lists/SharedPresetsView.qml
  presets/lists/PresetUpdateStatusView.qml
  presets/lists/SystemPresetsView.qml
  presets/lists/SystemPresetsViewTab.qml
  presets/lists/PresetDetailView.qml
  presets/lists/RatingSelectorDialog.qml
  presets/lists/ReportDialog.qml
  presets/lists/PresetDialogs.qml)
set(BRIMLA_PRESETS_LISTS_RESOURCES)
set_source_files_properties(presets/lists/PresetDialogs.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
# The module's type registrations include the headers by their file names.
include_directories(${CMAKE_CURRENT_SOURCE_DIR}/presets/lists)
