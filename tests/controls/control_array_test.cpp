/*
 * Drives the two control arrays through real widgets: growing and shrinking, naming, placing,
 * routing events, reparenting and refusing foreign classes. The fixture gives each test a fresh
 * 800x600 form and an empty array on it. The tests then fill the array with SetNumOfArry or
 * AddElement and read the buttons back by index. Clicks go through QTest, so the handlers run
 * inside the simulated click and their results can be checked right after it.
 */
#include "controls/control_array.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A form with a sector-button row as the main window's list panel will have.
class ControlArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.setObjectName(QStringLiteral("MainForm"));
        form_.resize(800, 600);
        array_ = new TArSpeedButton(&form_);
        array_->setObjectName(QStringLiteral("GyoshuNameBtn"));
        array_->DesignPos = QPoint(10, 40);
    }
    // Reads the names in index order, so comparing the result also checks the order of the
    // elements, not just which names exist.
    std::vector<QString> Names() const {
        std::vector<QString> names;
        for (int32_t i = 0; i < array_->NumOfArry(); ++i) names.push_back(array_->Element(i)->objectName());
        return names;
    }

    QWidget form_;
    TArSpeedButton* array_ = nullptr;
};

TEST_F(ControlArrayTest, GrowingNamesAndCascadesShrinkingFrees) {
    array_->SetNumOfArry(2);
    ASSERT_EQ(array_->NumOfArry(), 2);
    EXPECT_EQ(array_->GetButton(0)->pos(), QPoint(40, 40));  // 30 right of the array, level
    EXPECT_EQ(array_->GetButton(0)->parentWidget(), &form_);

    array_->SetNumOfArry(5);
    const std::vector<QString> expected = {
        QStringLiteral("GyoshuNameBtn_1"), QStringLiteral("GyoshuNameBtn_2"),
        QStringLiteral("GyoshuNameBtn_3"), QStringLiteral("GyoshuNameBtn_4"),
        QStringLiteral("GyoshuNameBtn_5")};
    EXPECT_EQ(Names(), expected);
    // From (40, 40) the buttons step to (55, 70), (70, 100), (85, 130) and (100, 160), well inside
    // the form, so no wrap breaks the even step.
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_EQ(array_->GetButton(i)->pos() - array_->GetButton(i - 1)->pos(), QPoint(15, 30)) << i;

    // A QPointer turns null when its object is destroyed, so this tells buttons that were freed
    // from buttons merely dropped from the array.
    std::vector<QPointer<QToolButton>> buttons;
    for (int32_t i = 0; i < 5; ++i) buttons.emplace_back(array_->GetButton(i));
    array_->SetNumOfArry(2);
    EXPECT_EQ(array_->NumOfArry(), 2);
    EXPECT_TRUE(buttons[0] && buttons[1]);
    EXPECT_FALSE(buttons[2] || buttons[3] || buttons[4]);
    EXPECT_EQ(array_->GetButton(2), nullptr);
    EXPECT_EQ(array_->GetButton(-1), nullptr);
}

TEST_F(ControlArrayTest, TakenNamesAreSkippedAndPlacesWrapAtTheEdges) {
    auto* other = new QWidget(&form_);
    other->setObjectName(QStringLiteral("GyoshuNameBtn_2"));
    // The small form forces the wrap: the third button would stand at (70, 100), so its y starts
    // over at 30 while its x still steps on to 70.
    form_.resize(100, 120);
    array_->SetNumOfArry(4);
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("GyoshuNameBtn_1"),
                                             QStringLiteral("GyoshuNameBtn_3"),
                                             QStringLiteral("GyoshuNameBtn_4"),
                                             QStringLiteral("GyoshuNameBtn_5")}));
    for (int32_t i = 0; i < 4; ++i) {
        const QRect r = array_->GetButton(i)->geometry();
        EXPECT_LE(r.bottom(), 120) << i;
        EXPECT_LE(r.right(), 100) << i;
    }
    // 40,40 then 55,70; a third would reach past the bottom, so it starts over at the top.
    EXPECT_EQ(array_->GetButton(2)->pos(), QPoint(70, 30));
}

TEST_F(ControlArrayTest, OneHandlerGetsTheSenderAndItsIndex) {
    array_->SetNumOfArry(5);
    form_.show();
    std::vector<std::pair<QWidget*, int32_t>> clicks;
    std::vector<int32_t> downs;
    // Both handlers hold references to local vectors while the array belongs to the fixture, so no
    // click may be sent once this test body has ended.
    array_->OnClick = [&](QWidget* sender, int32_t index) { clicks.emplace_back(sender, index); };
    array_->OnMouseDown = [&](QWidget*, int32_t index, Qt::MouseButton button,
                              Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::LeftButton) downs.push_back(index);
    };
    QTest::mouseClick(array_->GetButton(3), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, array_->GetButton(3));
    EXPECT_EQ(clicks[0].second, 3);
    EXPECT_EQ(downs, std::vector<int32_t>{3});

    // A member freed elsewhere leaves the array; the others move up.
    QToolButton* fourth = array_->GetButton(4);
    // The pointer was taken first because the indexes shift: the button at 4 moves to 3, and the
    // next click must report that new place, not the one it was created with.
    delete array_->GetButton(1);
    EXPECT_EQ(array_->NumOfArry(), 4);
    EXPECT_EQ(array_->IndexOf(fourth), 3);
    QTest::mouseClick(fourth, Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].second, 3);
}

TEST_F(ControlArrayTest, ElementsFollowTheirParent) {
    auto* listPanel = new QWidget(&form_);
    listPanel->resize(400, 300);
    array_->SetArryParent(listPanel);
    array_->SetNumOfArry(2);
    EXPECT_EQ(array_->GetButton(1)->parentWidget(), listPanel);
    // pos() is relative to the parent, so an equal value later means the same offset inside the
    // new panel.
    const QPoint pos = array_->GetButton(1)->pos();
    auto* other = new QWidget(&form_);
    array_->SetArryParent(other);
    EXPECT_EQ(array_->ArryParent(), other);
    EXPECT_EQ(array_->GetButton(1)->parentWidget(), other);
    EXPECT_EQ(array_->GetButton(1)->pos(), pos);
    array_->SetArryParent(nullptr);  // back to the owner
    EXPECT_EQ(array_->GetButton(0)->parentWidget(), &form_);
}

TEST_F(ControlArrayTest, OnlyItsOwnClassIsTaken) {
    auto* push = new QPushButton(&form_);
    try {
        array_->AddElement(push);
        FAIL() << "a push button was taken";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(std::string(e.what()), "QPushButton オブジェクトは受け入れられません");
    }
    // The refused control must leave nothing behind, so the next accepted one gets index 0.
    EXPECT_EQ(array_->NumOfArry(), 0);
    EXPECT_EQ(array_->AddElement(new QToolButton(&form_)), 0);

    // The general array takes any control and clicks on release inside it.
    TArCntrl any(&form_);
    EXPECT_EQ(any.AddElement(push), 0);
    auto* plain = new QWidget(&form_);
    plain->resize(40, 20);
    EXPECT_EQ(any.AddElement(plain), 1);
    form_.show();
    // -1 is no valid index, so a click that never arrives cannot pass for element 0.
    int32_t clicked = -1;
    any.OnClick = [&](QWidget*, int32_t index) { clicked = index; };
    // A plain QWidget has no clicked signal, so the array has to make the click out of the mouse
    // events; (5, 5) lies inside the 40x20 widget.
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked, 1);
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_EQ(clicked, 0);
}

}  // namespace
