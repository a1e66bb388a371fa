#pragma once

#include "gauge/base/base_gauge.h"

#include <QList>

// A gauge that notes what reaches it, standing in for a chart kind: the test, which does not
// import Brimla.GaugeKinds, registers it under that kind's QML name, so the registry makes it
// for that type. Like a chart gauge it can report a marker moved by the user
// (`user_moves_marker`).
class ProbeGauge : public brimla::BaseGauge
{
    Q_OBJECT

public:
    struct Call
    {
        QString what;
        brimla::SourceRef source;
        int a = 0;
        int b = 0;
    };

    using BaseGauge::BaseGauge;

    QList<Call> calls;

    int count(const QString &what) const
    {
        int n = 0;
        for (const Call &c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }

    void user_moves_marker(const QList<brimla::MarkerEvent> &events)
    {
        if (data_index_callback())
            data_index_callback()(this, events);
    }

    void update_data_index(const brimla::SourceRef &source, int index) override
    {
        calls << Call{"update_data_index", source, index};
    }
    void update_data(const brimla::SourceRef &source, int appended, int removed) override
    {
        calls << Call{"update_data", source, appended, removed};
    }
    void clear_data(const brimla::SourceRef &source) override { calls << Call{"clear_data", source}; }
};
