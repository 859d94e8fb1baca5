#pragma once
// The widgets of the settings page "設定" and the display-flag page "表示ﾌﾗｸﾞ": group
// boxes of radio items and check boxes that act on the mouse press, clickable "P" labels,
// and the font buttons. Each press runs the page's logic and shows the checks it left;
// afterAction lets the window bring its menus and buttons in line.
#include "pages/flag_page.h"
#include "pages/settei_page.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSetteiPageWidget : public QScrollArea {
public:
    TSetteiPageWidget(QWidget* parent, std::function<void()> afterAction);
    // Fills the controls from the settings and lays them out.
    void ShowPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void Arrange();
    void Done();
    QWidget* content_;
    QGroupBox* groups_[SetteiGroupCount] = {};
    QAbstractButton* controls_[SetteiCtlCount] = {};
    QLabel* labels_[SetteiLabelCount] = {};
    std::function<void()> afterAction_;
};

class TFlagPageWidget : public QScrollArea {
public:
    TFlagPageWidget(QWidget* parent, std::function<void()> afterAction);
    void ShowPage();
    // Leaving the page: every box into its menu check and setting.
    void LeavePage();
    // The font dialog: the size chosen from the one given, none when cancelled.
    std::function<std::optional<int>(int)> ChooseFontSize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void Arrange();
    void Done();
    void FontButton(TFontButton button);
    QWidget* content_;
    QGroupBox* groups_[FlagGroupCount + 1] = {};
    QCheckBox* boxes_[FlagBoxCount] = {};
    QLabel* labels_[FlagLabelCount] = {};
    QLabel* chartShare_ = nullptr;
    QLabel* dataBoxWidth_ = nullptr;
    QLineEdit* kasanari_ = nullptr;
    QLabel* fontCaptions_[3] = {};
    QLabel* note_ = nullptr;
    QPushButton* baseParameter_ = nullptr;
    QCheckBox* jumpBox_ = nullptr;
    std::function<void()> afterAction_;
};

// Puts the page's widget on the tab sheet and registers its page handlers.
TSetteiPageWidget* InstallSetteiPage(QWidget* page, std::function<void()> afterAction);
TFlagPageWidget* InstallFlagPage(QWidget* page, std::function<void()> afterAction);
