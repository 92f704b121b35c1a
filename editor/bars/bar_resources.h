#pragma once
// The bars' dialog templates (1 to 4) and the tips and status texts under
// their control ids and the status tiles' ids.
void RegisterEditorBarResources();
