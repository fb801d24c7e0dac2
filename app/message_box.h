#pragma once

#include <functional>

#include "scene/user_messages.h"

class QWidget;

// Engine messages as modal OK boxes over the main window.
class TMessageBoxes : public rgUserMessages {
public:
    explicit TMessageBoxes(QWidget* owner) : owner_(owner) {}
    void ShowMessage(const std::string& text) override;
    // In the status bar of the owner (a main window), for ten seconds.
    void ShowStatus(const std::string& text) override;
    // On the console, once `onNote` leads there; standard error before.
    void ShowNote(const std::string& text) override;
    std::function<void(const std::string&)> onNote;

private:
    QWidget* owner_;
};
