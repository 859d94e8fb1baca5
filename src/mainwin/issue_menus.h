#pragma once
// The items of the issue attribute commands, the comparison issue, the issue's web pages,
// the user-condition walk and the data tools; the code box; the ranking pop-ups' clicks.
class TMainForm;

void BuildIssueMenus(TMainForm& form);
