// A PacketHost without a window: records what the codec shows on the main
// window and answers its questions from plain fields.
#pragma once

#include "link/packethost.h"

#include <QList>
#include <QString>
#include <optional>

class RecordingPacketHost : public PacketHost {
public:
    void SetCommLed(uint32_t color) override { leds.push_back(color); }
    void EnablePollButton(bool enabled) override { pollStates.push_back(enabled); }
    void ShowColdStart(bool visible) override {
        if (visible) ++coldStartShown;
    }
    void SetDebugBuf(const QString& text) override { debugBuf = text; }
    void SetLongAddressText(const QString& text) override { longAddressText = text; }
    int HARTModeIndex() const override { return modeIndex; }
    QString HARTTag() const override { return tag; }
    QString HARTDesc() const override { return desc; }
    QString HARTDate() const override { return date; }

    QList<uint32_t> leds;                   // every lamp colour, in order
    QList<bool> pollStates;                 // every Poll button state, in order
    int coldStartShown = 0;                 // times the cold-start notice was shown
    std::optional<QString> debugBuf;        // last lblDebugBuf text, unset when never written
    std::optional<QString> longAddressText; // last txtLongAddress text, unset when never written
    int modeIndex = 0;
    QString tag = "OLDTG";
    QString desc = "DESCRIPTION";
    QString date = "12/31/2024";
};
