#include "database/views/XiBrListSelectionView.h"

XI_DEFINE_IDENTITY(XiBrListSelectionViewImp)
