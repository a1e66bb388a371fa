# The widgets of the toolkit's labels, layouts, tabs, value fields, dialogs, menus, lists,
# fly-in panel and spinner: sources, QML files and resources of the Brimla.Uix module.
set(BRIMLA_UIX_WIDGET_SOURCES
  timing/clock_timer.h timing/clock_timer.cpp
  input/value_field_logic.h input/value_field_logic.cpp
  input/value_field_rules.h input/value_field_rules.cpp
  popup/dialog_geometry.h popup/dialog_geometry.cpp
  popup/dialog_sizing.h popup/dialog_sizing.cpp
  popup/overlay_host.h popup/overlay_host.cpp
  popup/esc_key_handler_item.h popup/esc_key_handler_item.cpp
  popup/popup_stack.h popup/popup_stack.cpp
  flyin/flyin_panel_logic.h flyin/flyin_panel_logic.cpp
  container/refresh_logic.h container/refresh_logic.cpp
  container/touch_counter.h container/touch_counter.cpp
  label/compact_label.h label/compact_label.cpp
  icons/live_pulse.h icons/live_pulse.cpp)
set(BRIMLA_UIX_WIDGET_QML
  label/BaseFieldLabel.qml label/FieldLabel.qml label/ClickFieldLabel.qml label/AutoShrinkFieldLabel.qml
  label/TextWidget.qml label/FittedFieldLabel.qml
  layout/ButtonBoxLayout.qml layout/SelectableRecycleBoxLayout.qml layout/ClickAnchorLayout.qml
  layout/SectionBoxLayout.qml layout/HeaderSectionBoxLayout.qml layout/HLineSeparator.qml layout/HSeparator.qml
  layout/HSeparatorMinor.qml layout/VSeparator.qml layout/LeftSectionSeparator.qml
  layout/CentralSectionSeparator.qml
  tabs/FixedMDTabs.qml
  icons/PulseLiveIndicatorIcon.qml
  input/ValueField.qml input/BetterTextInput.qml input/TextValueField.qml input/NumericValueField.qml
  input/IntegerValueField.qml input/FloatValueField.qml input/BoundedNumericTextField.qml input/FieldInput.qml
  popup/ResponsiveDialog.qml popup/MessageLabel.qml popup/NumberEditorPopup.qml popup/ProgressPopup.qml
  popup/TextInputPopupContent.qml popup/Dialogs.qml
  popup/OneLineListItem.qml popup/IconListItem.qml popup/FixedMDDropdownMenu.qml
  popup/AutoDismissPopup.qml popup/AutoDismissModalView.qml
  popup/CornerSlide.qml popup/CornerMenuCarrier.qml popup/PopupMenuTitle.qml popup/PopupMenuItem.qml popup/PopupMenu.qml popup/PopupEditMenu.qml
  flyin/FlyinHandle.qml flyin/FlyinPanel.qml
  container/ReloadRecycleView.qml container/DynamicReloadRecycleView.qml
  container/HoverDynamicReloadRecycleView.qml container/ScrollContainer.qml container/ZoomScrollView.qml
  container/SelectableRecycleDataViewBase.qml
  spinner/GifProgressSpinner.qml)
set_source_files_properties(popup/Dialogs.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
set(BRIMLA_UIX_WIDGET_RESOURCES spinner/loading.gif container/arrow_down.png)

# Form inputs, visual-settings editor controls, pickers and the file chooser.
list(APPEND BRIMLA_UIX_WIDGET_SOURCES
  input/form_input_rules.h input/form_input_rules.cpp
  compound_controls/texture.h compound_controls/texture.cpp
  compound_controls/swatch_item.h compound_controls/swatch_item.cpp
  file/file_chooser_rules.h file/file_chooser_rules.cpp
  file/file_chooser.h file/file_chooser.cpp
  file/folder_model.h file/folder_model.cpp
  file/link_tree_model.h file/link_tree_model.cpp)
list(APPEND BRIMLA_UIX_WIDGET_QML
  input/SpinValueField.qml input/PrefixTextInput.qml input/MappedSpinner.qml
  itemselector/ItemSelectionRef.qml itemselector/ItemSelectionView.qml itemselector/ItemSelectorView.qml
  slider/BetterMDSlider.qml
  pickers/BetterMDDatePicker.qml pickers/ColorBlock.qml pickers/ColorButton.qml pickers/ColorGrid.qml
  pickers/ColorPickerView.qml
  compound_controls/SliderInputControl.qml compound_controls/LabelSwitch.qml compound_controls/FileSelector.qml
  compound_controls/ColorSelector.qml compound_controls/TextureIcon.qml compound_controls/TextureSelector.qml
  file/PlatformFileDialog.qml file/FileBrowserDialog.qml file/FileBrowser.qml file/TreeLabel.qml
  file/LinkTree.qml file/FileBrowserIconView.qml file/FileBrowserListView.qml file/FileEntryMouseArea.qml)
