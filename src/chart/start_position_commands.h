#pragma once
// The "位" button's commands that fix the first or last shown bar (by a click on the chart
// or by a typed date, optionally for every issue) or clear all of it, and the two chart
// settings beside them: the cross cursor's pen width and the chart pane's height share.
// Refused commands only beep.

// The button: true when its menu is to pop up (the button is released either way).
bool StartThisPointClick();
void StartThisPoint1Click();  // "表示開始位置のﾏｳｽ指定": the next click sets the first bar
void StartThisPoint2Click();  // the first bar by date
void StartThisPoint3Click();  // "表示終了位置のﾏｳｽ指定": the next click sets the last bar
void StartThisPoint4Click();  // the last bar by date
void StartWithDateClick();    // "全銘柄にも適用"
void ClearStartPointClick();  // "位置指定とローソク足右移動の全解除"
void PlusCursorWidthClick();
void RateOfChartClick();
