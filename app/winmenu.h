// Check marks of the menus that the core changes.
#pragma once

// "&Demo", "&Show Window", "&Zoom Window (2x)", "Always On &Top".
void CheckMenuFile();
