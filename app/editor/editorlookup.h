#pragma once

class QDialog;

// Makes the title field's web button look the typed title up, and lets the look-up's Assign fill the
// editor's fields, grids and optional values. Called once the editor's controls exist.
void attachTitleLookup(QDialog *editor);
