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

// The scroll box both pages stand in: silver, laid out on every resize.
class TSettingsPageBox : public QScrollArea {
protected:
    TSettingsPageBox(QWidget* parent, const char* name, std::function<void()> afterAction);
    // The controls as the page's logic left them, and their places.
    virtual void Refresh() = 0;
    virtual void Arrange() = 0;
    // After a press: the controls and the window follow.
    void Done();
    void resizeEvent(QResizeEvent* event) override;
    QWidget* content_;
    std::function<void()> afterAction_;
};

class TSetteiPageWidget : public TSettingsPageBox {
public:
    TSetteiPageWidget(QWidget* parent, std::function<void()> afterAction);
    // Fills the controls from the settings and lays them out.
    void ShowPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh() override;
    void Arrange() override;
    QGroupBox* groups_[SetteiGroupCount] = {};
    QAbstractButton* controls_[SetteiCtlCount] = {};
    QLabel* labels_[SetteiLabelCount] = {};
};

class TFlagPageWidget : public TSettingsPageBox {
public:
    TFlagPageWidget(QWidget* parent, std::function<void()> afterAction);
    void ShowPage();
    // Leaving the page: every box into its menu check and setting.
    void LeavePage();
    // The font dialog: the size chosen from the one given, none when cancelled.
    std::function<std::optional<int>(int)> ChooseFontSize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh() override;
    void Arrange() override;
    void FontButton(TFontButton button);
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
};

// Puts the page's widget on the tab sheet and registers its page handlers.
TSetteiPageWidget* InstallSetteiPage(QWidget* page, std::function<void()> afterAction);
TFlagPageWidget* InstallFlagPage(QWidget* page, std::function<void()> afterAction);
