#include "CMUnitCostSettingMediaAddWindowController.h"

CMUnitCostSettingMediaAddWindowController::CMUnitCostSettingMediaAddWindowController(
    CMUnitCostSettingMediaModel& mediaModel, int mode, const CMPaperUnitPrice& row, IUnitCostFacade& facade)
    : m_mediaModel(mediaModel), m_mode(mode), m_row(row), m_facade(facade) {}
