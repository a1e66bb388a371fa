#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <stdexcept>

namespace brimla {

// Metadata of one channel: its units, range, precision, sample rate and type code.
// The constructor takes the fields in order, each with its default.
// A `ChannelMetaPtr` is shared by its holders (the dashboard's merged metadata and the
// lap data built from it), so a change of such a record is seen by every holder. The
// channel catalogue's own records are `ConstChannelMetaPtr`: nobody changes them, and
// what the catalogue hands out to callers are copies.
struct ChannelMeta
{
    QString name;
    QString units;
    double min = 0;
    double max = 100;
    int precision = 0;
    int sampleRate = 1;
    int type = 0;

    ChannelMeta(QString name_ = QString(), QString units_ = QString(), double min_ = 0, double max_ = 100,
                int precision_ = 0, int sampleRate_ = 1, int type_ = 0)
        : name(std::move(name_)), units(std::move(units_)), min(min_), max(max_), precision(precision_),
          sampleRate(sampleRate_), type(type_)
    {
    }

    // Overwrites each field whose short key is present in the JSON form
    // ("nm", "ut", "min", "max", "prec", "sr", "type"); "sr" and "type" are read
    // as whole numbers (a number, or a text holding one) and anything else throws
    // ChannelMetaError. The other fields keep their values.
    void from_json(const QVariantMap &json);
    // The JSON form with all seven keys.
    QVariantMap to_dict() const;

    // "ChannelMeta - {}({}) min/max ({}/{}) prec: {} sr: {}"
    QString to_string() const;

    // The text with every character removed that is not a letter, a digit, a blank or "_".
    static QString filter_name(const QString &text);

    bool operator==(const ChannelMeta &other) const = default;
};

using ChannelMetaPtr = std::shared_ptr<ChannelMeta>;
using ConstChannelMetaPtr = std::shared_ptr<const ChannelMeta>;

inline ChannelMetaPtr make_channel_meta(const ChannelMeta &meta = {}) { return std::make_shared<ChannelMeta>(meta); }

class ChannelMetaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value read as a whole number the way the catalogue reads "sr" and "type": an
// integer as it is, a fraction truncated toward zero, a boolean as 0 or 1, a text
// holding a whole number (blanks around it allowed). Anything else throws ChannelMetaError.
int to_whole_number(const QVariant &value, const char *what);

// A list of channel records read from JSON. Nothing in the application reads one yet.
class ChannelMetaCollection
{
public:
    QList<ChannelMetaPtr> channel_metas;

    // Empties `channel_metas` and fills it with one record read from each element
    // (a plain map or a ConfigMap), in order.
    void fromJson(const QVariantList &json);
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ChannelMetaPtr)
