// Gives the build a source beside the header, so the meta-object code of ListModelBase is made.
#include "ui/list_model.h"
