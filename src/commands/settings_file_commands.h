#pragma once
// The menu commands that open the toolbar and key customisation and the export and
// import of the settings files. Each checks when it may run and opens its window through
// ShowModalForm ("TToolBarForm", "TExPortForm", "TImPortForm").
void mnToolBarParameterClick();
void mnExtportClick();
void N65Click();
