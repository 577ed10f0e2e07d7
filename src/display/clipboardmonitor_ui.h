// The clipboard watcher of the display window: tells when the system
// clipboard's content changed and empties it on request.
#pragma once

#include <QObject>

#include <functional>

class TClipboardMonitor : public QObject {
    Q_OBJECT
public:
    explicit TClipboardMonitor(QObject* owner);
    ~TClipboardMonitor() override;

    // Watching at all; true from creation.
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // The clipboard holds something new (never the emptying asked below).
    // While gBusy is set (a sequence or a save pass runs) the news waits for
    // the first moment the event loop is idle with gBusy clear.
    std::function<void()> OnDraw;
    // The clipboard was emptied by another program.
    std::function<void()> OnChange;

    // Empties the clipboard; the change it causes is not reported.
    void ClearClipboard();

private:
    void ClipboardChanged();
    void WaitUntilIdle();

    bool enabled_ = true;
    bool clearing_ = false;
    QMetaObject::Connection idle_; // set while a change waits for gBusy to clear
};
