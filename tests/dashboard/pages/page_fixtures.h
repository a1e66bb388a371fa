#pragma once

#include <QByteArray>
#include <QString>

// Stored page configurations the page tests and the preview build pages from.
namespace brimla::page_testing {

// An analog gauge of one channel.
QString analog_config(const QString &channel, int splitter_height = 0);

// Two rows: RPM and Speed side by side (300 dp), EngineTemp alone (240 dp).
QByteArray grouped_page();
// Three frames: RPM bottom left, Speed top right, EngineTemp over the middle.
QByteArray freeform_page();

} // namespace brimla::page_testing
