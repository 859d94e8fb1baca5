// The editor window's key commands in the manner of the classic two-key block editors:
// the ^Q and ^K prefixes, the cursor diamond ^E ^S ^D ^X, block commands and F1/F2 help.
// The window's handler sees each key before the editor control; a command may hand the
// control another key (Ctrl+C, a harmless copy) or none.
#include "macroui/af_edit.h"
#include "macroui/editor/edit_cells.h"
#include "macroui/macro_help.h"
#include "macroui/macro_keywords.h"
#include "macroui/user_chart_form.h"
#include "platform/window_services.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns Ctrl+letter keys into editing commands on the editor control SimJoken. SimJokenKeyDown
// sorts out the keys that take no part, serves F1 and F2, and looks a letter up in a table
// together with the pending prefix, which QPrefix and KPrefix hold from one key to the next. The
// command found then works on the control's caret, selection and rows. Through the key reference
// it decides what the control receives afterwards: 0, Ctrl+C in place of the letter, or the key as
// it came.
enum class TPrefix { None, Q, K };

// The row's text without its line end.
std::string BodyOf(const std::string& row) {
    // Rows can carry a trailing '\r', so "ab\r" gives "ab" and a row without one comes back whole.
    // Length and column checks use this body, while edits are cut from the full row so that the
    // '\r' survives.
    return !row.empty() && row.back() == '\r' ? row.substr(0, row.size() - 1) : row;
}

// Keys answered false here leave a pending prefix alone. The Ctrl key itself is among them, so ^Q
// and ^F still join when Ctrl is let go and pressed again between the two letters. F3 to F11,
// Space and keypad keys do take part, and since they match no command they end the prefix.
bool TakesPart(int key, Qt::KeyboardModifiers mods) {
    if (key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z)) return true;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F11) return true;
    return (mods & Qt::KeypadModifier) != 0;
}

// Half the visible rows, halves to even.
int HalfRows(int visible) { return static_cast<int>(std::nearbyint(visible / 2.0)); }

}  // namespace

void TUserChartForm::SimJokenKeyDown(int& key, Qt::KeyboardModifiers mods) {
    SimJoken->SetEdited(true);
    if (SimJoken->RowCount() == 0) {
        WarningBeep();
        return;
    }
    if (!TakesPart(key, mods)) return;
    if (key == Qt::Key_F1 || key == Qt::Key_F2) {
        ShowKeywordHelp();
        return;
    }
    // Ctrl must be the sole one of these four modifiers: Ctrl+Shift+F is no command and drops a
    // pending prefix. The keypad flag is not looked at.
    const bool ctrl = (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                      Qt::ControlModifier;
    // At most one prefix is pending, because setting either one below clears the other.
    const TPrefix prefix = QPrefix ? TPrefix::Q : KPrefix ? TPrefix::K : TPrefix::None;
    // The command table, tested in this order; the first row that fits runs. Short
    // commands are done in place (Special), the others by their method.
    enum TSpecial { None, JikkoJoken, Completion, Replace, Find, FindNext, ScrollUp, ScrollDown, BlockDelete,
                    RowDelete, BlockBegin, BlockEnd, QSet, KSet };
    struct TEntry {
        TPrefix Prefix;
        int Key;
        void (TUserChartForm::*Run)(int&);
        TSpecial Special;
    };
    // Rows with TPrefix::None fit under a pending prefix too, so a prefixed row has to stand above
    // the plain row for the same letter. After ^Q, F stops at Find; were WordRightKey listed
    // first, ^Q^F would just step a word. A letter without a prefixed row runs its plain command,
    // so ^Q^E moves up, and ^K after ^Q switches the prefix to K.
    static const TEntry table[] = {
        {TPrefix::None, Qt::Key_J, nullptr, JikkoJoken},
        {TPrefix::None, Qt::Key_U, nullptr, Completion},
        {TPrefix::Q, Qt::Key_A, nullptr, Replace},
        {TPrefix::Q, Qt::Key_F, nullptr, Find},
        {TPrefix::None, Qt::Key_L, nullptr, FindNext},
        {TPrefix::K, Qt::Key_C, &TUserChartForm::CopyBlock, None},
        {TPrefix::None, Qt::Key_W, nullptr, ScrollUp},
        {TPrefix::None, Qt::Key_Z, nullptr, ScrollDown},
        {TPrefix::K, Qt::Key_V, &TUserChartForm::MoveBlock, None},
        {TPrefix::K, Qt::Key_Y, nullptr, BlockDelete},
        {TPrefix::None, Qt::Key_Y, nullptr, RowDelete},
        {TPrefix::None, Qt::Key_G, &TUserChartForm::DeleteAtCaretKey, None},
        {TPrefix::K, Qt::Key_B, nullptr, BlockBegin},
        {TPrefix::K, Qt::Key_K, nullptr, BlockEnd},
        {TPrefix::None, Qt::Key_Q, nullptr, QSet},
        {TPrefix::None, Qt::Key_K, nullptr, KSet},
        {TPrefix::Q, Qt::Key_R, &TUserChartForm::TopOfTextKey, None},
        {TPrefix::Q, Qt::Key_C, &TUserChartForm::EndOfTextKey, None},
        {TPrefix::None, Qt::Key_R, &TUserChartForm::PageUpKey, None},
        {TPrefix::None, Qt::Key_C, &TUserChartForm::PageDownKey, None},
        {TPrefix::None, Qt::Key_T, &TUserChartForm::DeleteToNextWord, None},
        {TPrefix::None, Qt::Key_F, &TUserChartForm::WordRightKey, None},
        {TPrefix::None, Qt::Key_A, &TUserChartForm::WordLeftKey, None},
        {TPrefix::None, Qt::Key_E, &TUserChartForm::CaretUpKey, None},
        {TPrefix::None, Qt::Key_X, &TUserChartForm::CaretDownKey, None},
        {TPrefix::None, Qt::Key_D, &TUserChartForm::CaretRightKey, None},
        {TPrefix::None, Qt::Key_S, &TUserChartForm::CaretLeftKey, None},
    };
    const TEntry* command = nullptr;
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        for (const TEntry& e : table)
            if (e.Key == key && (e.Prefix == TPrefix::None || e.Prefix == prefix)) {
                command = &e;
                break;
            }
    if (command == nullptr) {
        // No command fits, as with a plain letter or F5, so a half-entered pair is forgotten and
        // the key goes on unchanged.
        QPrefix = false;
        KPrefix = false;
        return;
    }
    try {
        // Stays false except for the two prefix keys, so a pair ends with its second letter.
        bool keepPrefix = false;
        TAFEdit& e = *SimJoken;
        switch (command->Special) {
            case JikkoJoken:
                // Cleared before the call, so the letter is used up even if the insertion throws.
                key = 0;
                mnInsertJikkoJokenClick();
                break;
            case Completion:
                key = 0;
                mnInsertMacroFunctionClick();
                break;
            case Replace: mmSearchClick(); break;
            case Find: mnFindClick(); break;
            case FindNext: mnFindNextClick(); break;
            case ScrollUp:
                if (e.TopRow == 0) WarningBeep();
                else e.SetTopRow(e.TopRow - 1);
                break;
            case ScrollDown: e.SetTopRow(e.TopRow + 1); break;
            case BlockDelete:
                e.DeleteSelection();
                e.Paint();
                key = Qt::Key_C;
                break;
            case RowDelete:
                e.DeleteRowAsStep(e.CaretPos.Row);
                // The deleted row may have been the last one, which would leave the caret below
                // the text.
                e.SetCaretPos(e.ClampPos(e.CaretPos));
                e.Paint();
                break;
            case BlockBegin:
                // Both ends go to the caret, so the new block starts out empty.
                e.SelArea.ClearRowSel();
                e.SelArea.SetAnchor(e.CaretPos);
                e.SelArea.SetCurPos(e.CaretPos);
                e.Paint();
                key = Qt::Key_C;
                break;
            case BlockEnd:
                // Moves just the free end; the anchor stays where ^K^B put it, and the two span
                // the block.
                e.SelArea.SetCurPos(e.CaretPos);
                e.Paint();
                key = Qt::Key_C;
                break;
            case QSet:
                QPrefix = true;
                KPrefix = false;
                keepPrefix = true;
                break;
            case KSet:
                KPrefix = true;
                QPrefix = false;
                keepPrefix = true;
                break;
            case None: (this->*command->Run)(key); break;
        }
        if (!keepPrefix) {
            QPrefix = false;
            KPrefix = false;
        }
    } catch (...) {
        // The command ends; the prefixes stay as they were.
    }
}

// ---------------------------------------------------------------------------------------
// The commands

void TUserChartForm::CopyBlock(int& key) {
    SimJoken->CopyToClipboard(false);
    // The selection is collapsed onto the caret before the paste, so that the marked text is not
    // what the paste works on.
    SimJoken->SelArea.ClearRowSel();
    SimJoken->SelArea.SetAnchor(SimJoken->CaretPos);
    SimJoken->SelArea.SetCurPos(SimJoken->CaretPos);
    SimJoken->PasteFromClipboard();
    SimJoken->Paint();
    key = 0;
}

void TUserChartForm::MoveBlock(int& key) {
    TAFEdit& e = *SimJoken;
    const TEditPos caret = e.CaretPos;
    const int first = e.SelArea.SelStart().Row;
    const int last = e.SelArea.SelEnd().Row;
    e.CopyToClipboard(false);
    e.DeleteSelection();
    // Rows below the block's start move up by the rows the deletion joins. With a block on rows 2
    // to 4 and the caret on row 10, the text goes in at row 10 - 2 = 8; a caret on row 2 or above
    // keeps its row.
    const int row = first < caret.Row ? caret.Row - (last - first) : caret.Row;
    e.SetCaretPos(e.ClampPos(TEditPos{caret.Col, row}));
    e.PasteFromClipboard();
    e.Paint();
    key = Qt::Key_C;
}

void TUserChartForm::DeleteAtCaretKey(int&) {
    TAFEdit& e = *SimJoken;
    const int row = e.CaretPos.Row;
    if (row < 0 || row >= e.RowCount()) return;
    const std::string text = e.Rows(row);
    // A row holding nothing but its line end has no character to delete, so the row itself is
    // removed.
    if (text == "\r") {
        e.DeleteRowAsStep(row);
        e.SetCaretPos(e.ClampPos(e.CaretPos));
        e.Paint();
        return;
    }
    const int at = e.CaretToByteIndex(e.CaretPos);
    if (text.size() < 2 || at < 0 || at >= static_cast<int>(text.size())) {
        WarningBeep();
        return;
    }
    const std::string body = BodyOf(text);
    const std::size_t i = static_cast<std::size_t>(at);
    // Nothing on the second byte of a double-byte character; both bytes from its first.
    if (i >= body.size() || IsTrailAt(body, i)) return;
    // Cut from the full text, so the line end stays: "ab\r" at byte 1 becomes "a\r". CharLenAt
    // takes out both bytes of a double-byte character.
    e.ReplaceRowAsStep(row, text.substr(0, i) + text.substr(i + CharLenAt(body, i)));
    e.Paint();
}

// Lets the control's own Ctrl+Right find the end of the word, cuts the row between the old and the
// new caret, and puts the caret back. If the step leaves the row, as it does from the row's end,
// nothing is cut and the rows are not joined.
void TUserChartForm::DeleteToNextWord(int&) {
    TAFEdit& e = *SimJoken;
    const TEditPos start = e.CaretPos;
    if (start.Row < 0 || start.Row >= e.RowCount()) return;
    const std::string text = e.Rows(start.Row);
    const int end = e.DispColOf(static_cast<int>(BodyOf(text).size()), start.Row);
    if (start.Col < end) e.KeyDown(Qt::Key_Right, Qt::ControlModifier, false);
    else if (start.Row + 1 < e.RowCount()) e.SetCaretPos(TEditPos{0, start.Row + 1});
    if (e.CaretPos.Row == start.Row) {
        const std::string body = BodyOf(text);
        const std::size_t from = static_cast<std::size_t>(std::max(0, e.CaretToByteIndex(start)));
        const std::size_t to = static_cast<std::size_t>(std::max(0, e.CaretToByteIndex(e.CaretPos)));
        // The character just left of where the word step stopped stays.
        const std::size_t keep = to > 0 ? CharStartOf(body, std::min(body.size(), to) - 1) : 0;
        // With "foo bar\r" and the caret at 0, a step that stops at byte 4 gives keep = 3 and
        // leaves " bar\r". At the end of the last row the caret does not move, keep does not
        // exceed from, and the row stays.
        if (keep > from) e.ReplaceRowAsStep(start.Row, text.substr(0, from) + text.substr(keep));
    }
    e.SetCaretPos(e.ClampPos(start));
    e.Paint();
}

void TUserChartForm::WordRightKey(int&) {
    TAFEdit& e = *SimJoken;
    const int row = e.CaretPos.Row;
    const int end = e.DispColOf(static_cast<int>(BodyOf(e.Rows(row)).size()), row);
    // At or past the row's end the control's word step is not used: the caret goes to column 0 of
    // the next row, and on the last row it stays.
    if (e.CaretPos.Col < end) e.KeyDown(Qt::Key_Right, Qt::ControlModifier, false);
    else if (row + 1 < e.RowCount()) e.SetCaretPos(TEditPos{0, row + 1});
    e.Paint();
}

void TUserChartForm::WordLeftKey(int&) {
    TAFEdit& e = *SimJoken;
    const TEditPos p = e.CaretPos;
    if (p.Row == 0 && p.Col == 0) {
        WarningBeep();
        return;
    }
    // From column 0 the caret first goes to the end of the row above, so the word step that
    // follows starts in that row.
    if (p.Col == 0) e.SetCaretPos(TEditPos{e.DispColOf(static_cast<int>(BodyOf(e.Rows(p.Row - 1)).size()), p.Row - 1), p.Row - 1});
    e.KeyDown(Qt::Key_Left, Qt::ControlModifier, false);
    e.Paint();
}

void TUserChartForm::CaretUpKey(int& key) {
    // Set before the checks, so the control receives Ctrl+C even when the caret cannot move.
    key = Qt::Key_C;
    TAFEdit& e = *SimJoken;
    const TEditPos p = e.CaretPos;
    if (p.Row == 0) {
        WarningBeep();
        return;
    }
    e.SetCaretPos(e.SnapToCharStart(e.ClampPos(TEditPos{p.Col, p.Row - 1}), false));
    // p still holds the old position, so the window scrolls when the caret has left its top row.
    // Row 0 has returned above, so TopRow does not go below 0 here.
    if (p.Row == e.TopRow) e.SetTopRow(e.TopRow - 1);
}

void TUserChartForm::CaretDownKey(int& key) {
    key = Qt::Key_C;
    TAFEdit& e = *SimJoken;
    const TEditPos p = e.CaretPos;
    if (p.Row >= e.RowCount() - 1) {
        WarningBeep();
        return;
    }
    const int end = e.DispColOf(static_cast<int>(BodyOf(e.Rows(p.Row)).size()), p.Row);
    if (p.Col < end) {
        // Scrolls when the next row is the first one below the window: with TopRow 10 and 20
        // visible rows, a caret on row 29 gives 30 >= 30.
        if (p.Row + 1 >= e.TopRow + e.VisibleRows()) e.SetTopRow(e.TopRow + 1);
        e.SetCaretPos(e.SnapToCharStart(e.ClampPos(TEditPos{p.Col, p.Row + 1}), false));
    } else {
        // A caret at or past the end of its row starts the next row at column 0 instead of keeping
        // its column.
        e.SetCaretPos(TEditPos{0, p.Row + 1});
    }
    e.Paint();
}

void TUserChartForm::CaretRightKey(int& key) {
    key = Qt::Key_C;
    TAFEdit& e = *SimJoken;
    const TEditPos p = e.CaretPos;
    const std::string d = e.DispText(p.Row);
    const int end = e.DispColOf(static_cast<int>(BodyOf(e.Rows(p.Row)).size()), p.Row);
    if (p.Col < end) {
        const std::size_t c = static_cast<std::size_t>(p.Col);
        // The column advances by the character's length in bytes, so a double-byte character
        // counts 2.
        e.SetCaretPos(TEditPos{p.Col + static_cast<int>(c < d.size() ? CharLenAt(d, c) : 1), p.Row});
    } else if (p.Row + 1 < e.RowCount()) {
        e.SetCaretPos(TEditPos{0, p.Row + 1});
    }
    e.Paint();
}

void TUserChartForm::CaretLeftKey(int& key) {
    key = Qt::Key_C;
    TAFEdit& e = *SimJoken;
    const TEditPos p = e.CaretPos;
    if (p.Row == 0 && p.Col == 0) {
        WarningBeep();
        return;
    }
    if (p.Col == 0) {
        e.SetCaretPos(TEditPos{e.DispColOf(static_cast<int>(BodyOf(e.Rows(p.Row - 1)).size()), p.Row - 1), p.Row - 1});
    } else {
        // One character left: the start of the character before the caret, found from the
        // row's start (a trail byte can look like a lead byte).
        const std::string d = e.DispText(p.Row);
        const std::size_t c = std::min(d.size(), static_cast<std::size_t>(p.Col));
        e.SetCaretPos(TEditPos{static_cast<int>(CharStartOf(d, c - 1)), p.Row});
    }
    e.Paint();
}

void TUserChartForm::TopOfTextKey(int&) {
    TAFEdit& e = *SimJoken;
    e.SetTopRow(0);
    const int h = HalfRows(e.VisibleRows());
    // The caret goes to the middle of the first window, not to the first row: with 20 visible rows
    // h is 10. A text of 10 rows puts it on row 9, a text of fewer on row 0.
    e.SetCaretPos(TEditPos{0, e.RowCount() < h ? 0 : std::min(h, e.RowCount() - 1)});
}

void TUserChartForm::EndOfTextKey(int&) {
    TAFEdit& e = *SimJoken;
    const int rows = e.RowCount();
    const int visible = e.VisibleRows();
    // A text that overflows the window by 3 rows or more is scrolled 2 rows past its last full
    // page. For 100 rows and 30 visible, TopRow becomes 72 and the caret goes to row 100 - 15 =
    // 85.
    e.SetTopRow(rows - visible < 3 ? 0 : rows - visible + 2);
    const int h = HalfRows(visible);
    // With two visible rows or fewer, the caret takes the new top row and keeps its column.
    if (h < 2) e.SetCaretPos(e.ClampPos(TEditPos{e.CaretPos.Col, e.TopRow}));
    else e.SetCaretPos(TEditPos{0, std::max(0, rows - h)});
}

void TUserChartForm::PageUpKey(int& key) {
    TAFEdit& e = *SimJoken;
    const int visible = e.VisibleRows();
    if (e.TopRow - visible < 0) {
        TopOfTextKey(key);
        return;
    }
    e.SetTopRow(e.TopRow - visible);
    // Window and caret move by the same number of rows, so the caret keeps its place in the window
    // unless the clamp moves it.
    e.SetCaretPos(e.ClampPos(TEditPos{e.CaretPos.Col, e.CaretPos.Row - visible}));
}

void TUserChartForm::PageDownKey(int&) {
    TAFEdit& e = *SimJoken;
    const int visible = e.VisibleRows();
    // Stops when the next page would show no more than the last row: with 100 rows and 30 visible,
    // TopRow 69 beeps while 68 goes on to 98.
    if (e.TopRow + visible >= e.RowCount() - 1) {
        WarningBeep();
        return;
    }
    e.SetTopRow(e.TopRow + visible);
    e.SetCaretPos(e.ClampPos(TEditPos{e.CaretPos.Col, e.CaretPos.Row + visible}));
}

// ---------------------------------------------------------------------------------------
// F1 and F2: the keyword's topic of the macro help

void TUserChartForm::ShowKeywordHelp() {
    // A caret outside the rows, or one where no word is found, leads to the manual button's action
    // instead of a topic.
    TAFEdit& e = *SimJoken;
    const int row = e.CaretPos.Row;
    std::string word;
    if (row >= 0 && row < e.RowCount()) {
        const std::string body = BodyOf(e.Rows(row));
        word = HelpWordAt(body, std::min(static_cast<int>(body.size()), std::max(0, e.CaretToByteIndex(e.CaretPos))));
    }
    if (word.empty()) {
        ManualBtnClick();
        return;
    }
    OpenMacroHelpTopic(this, EditorHelpTopic(word));
}
