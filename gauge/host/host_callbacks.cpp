/*
 * Converts channel records to variant maps for QML and back; both directions must use the same
 * keys, or a field, or for the name the whole record, is silently lost on the way back.
 */
#include "gauge/host/host_callbacks.h"

namespace brimla {

QVariantList channel_metas_to_variant(const QList<ChannelMeta> &channels)
{
    QVariantList list;
    for (const ChannelMeta &meta : channels)
        list << QVariantMap{{QStringLiteral("name"), meta.name},         {QStringLiteral("units"), meta.units},
                            {QStringLiteral("min"), meta.min},           {QStringLiteral("max"), meta.max},
                            {QStringLiteral("precision"), meta.precision}, {QStringLiteral("sampleRate"), meta.sampleRate},
                            {QStringLiteral("type"), meta.type}};
    return list;
}

QList<ChannelMeta> channel_metas_from_variant(const QVariantList &channels)
{
    QList<ChannelMeta> list;
    for (const QVariant &item : channels) {
        const QVariantMap map = item.toMap();
        // An item that isn't a map converts to an empty one and is skipped here too; a name that
        // is present but empty still passes.
        if (!map.contains(QStringLiteral("name")))
            continue;
        ChannelMeta meta(map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("units")).toString());
        // A missing key keeps the value the constructor left in the field, while a present value
        // that can't be converted becomes 0.
        meta.min = map.value(QStringLiteral("min"), meta.min).toDouble();
        meta.max = map.value(QStringLiteral("max"), meta.max).toDouble();
        meta.precision = map.value(QStringLiteral("precision"), meta.precision).toInt();
        meta.sampleRate = map.value(QStringLiteral("sampleRate"), meta.sampleRate).toInt();
        meta.type = map.value(QStringLiteral("type"), meta.type).toInt();
        list << meta;
    }
    return list;
}

} // namespace brimla
