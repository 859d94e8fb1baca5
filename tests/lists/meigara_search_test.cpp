// The issue search: the key, the name test, the result lines, the remembered words and
// the dialog "銘柄検索" opened through ShowModalForm.
#include "lists/meigara_search.h"

#include "core/kensaku_ini.h"
#include "data/price_model.h"
#include "lists/search_form.h"
#include "list_dialog_fixture.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

class MeigaraSearchTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        AddIssue(1, 2282, "日本ハム", "日本ハム株式会社", 0);
        AddIssue(2, 2201, "日本 ハム", "", 6);              // no formal name: the short one, blanks removed
        AddIssue(3, 2202, "日本ハ", "日本 ハム食品", 0);      // the formal name keeps its blank
        AddIssue(4, 6758, "ソニー", "ソニーグループ", 0);
        AddIssue(5, 2203, "日本ハム２", "日本ハム東", 0, 1);  // delisted
        AddIssue(6, 9433, "ア", "アイ", 3);                  // "ア" is 83 41: an "A" trail byte
        // Entry 7 is the first empty slot: the scan ends there.
        AddIssue(8, 2204, "日本ハム", "日本ハム西", 0);
    }
    std::vector<std::string> Words(const std::string& file) const {
        return ReadSearchNameSettings(file).Words;
    }
};

TEST_F(MeigaraSearchTest, KeysLoseThreeBlanksOfEachWidthAndMatchOnlyWholeCharacters) {
    EXPECT_EQ(SearchKeyOf("日本 ハム"), "日本ハム");
    EXPECT_EQ(SearchKeyOf(" a b c d "), "abc d ");           // only the first three half-width blanks
    EXPECT_EQ(SearchKeyOf("　日　本　ハ　ム"), "日本ハ　ム");  // then three full-width ones
    const struct {
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"日本 ハム", {"2282 東１ 日本ハム株式会社", "2201 東２ 日本ハム"}},
        {"ソニー", {"6758 東１ ソニーグループ"}},
        {"ｿﾆｰ", {}},   // no width folding
        {"そにー", {}},  // no kana folding
        {"A", {}},      // the trail byte of "ア" is not a character start
        {"アイ", {"9433 JQS アイ"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchMeigaraNames(c.Text), c.Lines) << c.Text;
}

TEST_F(MeigaraSearchTest, RememberedWordsKeepTwentyMostRecentFirstWithoutCopies) {
    std::vector<std::string> words;
    for (int i = 1; i <= 21; ++i) RememberSearchWord(words, "w" + std::to_string(i));
    ASSERT_EQ(words.size(), 20u);
    EXPECT_EQ(words.front(), "w21");
    EXPECT_EQ(words.back(), "w2");  // w1, the oldest, dropped
    RememberSearchWord(words, "w10");
    EXPECT_EQ(words.size(), 20u);
    EXPECT_EQ(words[0], "w10");
    EXPECT_EQ(words[1], "w21");
    EXPECT_EQ(std::count(words.begin(), words.end(), "w10"), 1);
}

TEST_F(MeigaraSearchTest, ChoosingALineShowsTheIssueAndRemembersTheWord) {
    const std::string ini = KensakuIniFileName();
    {
        TIniFile file(ini);
        file.WriteString("searchname", "name1", "ソニー");
        file.WriteString("searchname", "name2", "日本");
        file.WriteString("searchname", "name3", "トヨタ");
    }
    NowMeigaraNo = 5;
    Settings.RangeStartDno = 40;
    MainState.SearchText = "  日本 ハム ";
    Open<TSearchForm>("TSearchForm", [](TSearchForm& form) {
        // The text handed over is searched at once.
        EXPECT_EQ(form.SearchName->currentText(), ToQt(std::string("日本 ハム")));
        ASSERT_EQ(form.SearchBox->count(), 2);
        EXPECT_EQ(form.SearchName->count(), 3);
        form.SearchBox->setCurrentRow(1);
        QListWidgetItem* item = form.SearchBox->item(1);
        QTest::mouseClick(form.SearchBox->viewport(), Qt::LeftButton, {},
                          form.SearchBox->visualItemRect(item).center());
    });
    EXPECT_EQ(MainState.MeigaraIndex, 2);
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(Settings.RangeStartDno, 0);
    EXPECT_EQ(MainState.SearchText, "日本 ハム");
    EXPECT_EQ(Words(ini), (std::vector<std::string>{"日本 ハム", "ソニー", "日本", "トヨタ"}));

    // A remembered word chosen again moves to the top without a copy.
    MainState.SearchText.clear();
    Open<TSearchForm>("TSearchForm", [](TSearchForm& form) {
        form.SearchName->setCurrentIndex(2);
        emit form.SearchName->activated(2);  // "日本"
        ASSERT_GT(form.SearchBox->count(), 0);
        form.SearchBox->setCurrentRow(0);
        form.OKBtn->click();
    });
    EXPECT_EQ(MainState.MeigaraIndex, 1);
    EXPECT_EQ(Words(ini), (std::vector<std::string>{"日本", "日本 ハム", "ソニー", "トヨタ"}));
}

TEST_F(MeigaraSearchTest, OkAndEnterSearchCancelChoosesNothing) {
    MainState.MeigaraIndex = 4;
    Open<TSearchForm>("TSearchForm", [](TSearchForm& form) {
        form.SearchName->setEditText(ToQt(std::string("ソニー")));
        form.OKBtn->click();  // nothing selected: only searches
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.SearchBox->count(), 1);
        form.SearchName->setEditText(ToQt(std::string("日本")));
        QTest::keyClick(form.SearchName->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.SearchBox->count(), 3);
        form.BitBtn1->click();
    });
    EXPECT_EQ(MainState.MeigaraIndex, 0);
    EXPECT_EQ(MainState.SearchText, "日本");
}

TEST_F(MeigaraSearchTest, ALineWhoseIssueIsGoneSaysSoAndStaysOpen) {
    Open<TSearchForm>("TSearchForm", [](TSearchForm& form) {
        form.SearchName->setEditText(ToQt(std::string("ソニー")));
        form.Button1->click();
        MeigaraList->Rec[4].Code = 1234;  // the list changed meanwhile
        form.SearchBox->setCurrentRow(0);
        form.SearchBoxDblClick();
        EXPECT_TRUE(form.isVisible());
        form.BitBtn1->click();
    });
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"この銘柄はありません。"}));
    EXPECT_EQ(MainState.MeigaraIndex, 0);
}

TEST_F(MeigaraSearchTest, TheInputModeIsRememberedUncheckingKeepsIt) {
    const std::string ini = KensakuIniFileName();
    const struct {
        int Stored;
        bool Hira, Kata;
        const char* Click;  // the box clicked, if any
        int Written;
    } cases[] = {
        {1, true, false, "InputHira", 1},  // unchecked: the mode stays hiragana
        {2, false, true, "InputHira", 1},
        {0, false, false, "InputKata", 2},
        {0, false, false, "", 0},
        {7, false, false, "", 1},          // an unknown mode: the design mode
    };
    for (const auto& c : cases) {
        TIniFile(ini).WriteInteger("Searchname", "imemode", c.Stored);
        Open<TSearchForm>("TSearchForm", [&c](TSearchForm& form) {
            EXPECT_EQ(form.InputHira->isChecked(), c.Hira) << c.Stored;
            EXPECT_EQ(form.InputKata->isChecked(), c.Kata) << c.Stored;
            if (*c.Click != '\0')
                form.findChild<QCheckBox*>(QString::fromLatin1(c.Click))->click();
            form.BitBtn1->click();
        });
        EXPECT_EQ(TIniFile(ini).ReadInteger("searchname", "imemode", -1), c.Written) << c.Stored;
    }
}

}  // namespace
