#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

#include <optional>

namespace brimla {

// One step screen the wizard knows: its class (the step's widget rule is named after it),
// its title, its picture under resource/setup/ and its text (markup).
struct SetupStepInfo
{
    QString key;
    QString class_name;
    QString title;
    QString background;
    QString text;
};

// The step factory: the screen of a step key, or nothing for any other key.
std::optional<SetupStepInfo> setup_factory(const QString &key);

// The wizard's steps as "setup.json" lists them ("steps": [{"key", "complete"}, ...]),
// in the file's order. Completion lives only here: the file is never written.
class SetupSteps
{
public:
    struct Step
    {
        QString key;
        bool complete = false;
    };

    // Reads `<base_dir>/resource/setup/setup.json`. A missing or unreadable file, or one that
    // is not an object with a "steps" list, gives no steps (`readable()` false) and a warning;
    // an entry that is not an object with a text "key" is left out with a warning.
    static SetupSteps load(const QString &base_dir);
    static QString file_path(const QString &base_dir);

    bool readable() const { return m_readable; }
    const QVector<Step> &steps() const { return m_steps; }
    // The index of the first step not complete yet; -1 when there is none.
    int first_incomplete() const;
    void set_complete(int index);
    bool is_last(int index) const { return index >= 0 && index == m_steps.size() - 1; }
    // The steps as maps {"key", "complete"}.
    QVariantList to_list() const;

private:
    bool m_readable = false;
    QVector<Step> m_steps;
};

} // namespace brimla
