#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What the preset browser reads of a preset, whichever store it comes from: a cloud preset (a
// BrimlaPreset record) or a local system preset (the map of a store preset, with its
// "mapping_id"). Kept in C++ so that the rules are tested without a window; the owner type and
// the highlight are PresetViewRules'.
class PresetBrowserSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The preset's display values: "online" (a BrimlaPreset), "name", "notes", "preset_id"
    // (cloud), "mapping_id" (local; 0 when the id is no whole number), "preview_image_path" (the
    // cloud preview address, or the local preview file), "rating", "rating_count" (a local
    // preset rates 5). Texts are plain, never markup.
    Q_INVOKABLE static QVariantMap preset_fields(const QVariant &preset);
};

} // namespace brimla
