// The media sheet's data: the row being added or edited, the media types and sizes offered, the
// chosen ones, the typed values, and which controls are enabled. Every change is announced by
// changed(), after which the sheet shows the model again.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "CMPaperSize.h"
#include "CMPaperType.h"
#include "CMPaperUnitPrice.h"

class CMUnitCostSettingMediaModel;
class IConfig;
class IUnitCostFacade;

// Works on a private copy of the row. Choices and typed texts stay in separate members until
// commit(), which is why a sheet closed without it leaves the row unchanged.
class CMUnitCostSettingMediaAddWindowModel : public QObject {
  Q_OBJECT
 public:
  // Other mode values are all handled as editing.
  static constexpr int kAddMode = 0;
  // Paper-size kinds.
  static constexpr int kGeneral = 0, kRoll = 1, kCut = 2;

  // The media model and the facade are kept by reference and must outlive this object; the row is
  // copied.
  CMUnitCostSettingMediaAddWindowModel(CMUnitCostSettingMediaModel& mediaModel, int mode, const CMPaperUnitPrice& row,
                                       IUnitCostFacade& facade, const IConfig& config);

  // Shows the old values until commit() has run.
  CMPaperUnitPrice& paperUnitPrice() { return m_row; }
  CMUnitCostSettingMediaModel& mediaModel() { return m_mediaModel; }
  int mode() const { return m_mode; }
  void setMode(int mode);

  const QList<CMPaperType>& mediaList() const { return m_mediaList; }
  // Can be empty, for example when no media is offered or the row carries a free-text name.
  const std::optional<CMPaperType>& selectedPaperType() const { return m_selectedPaperType; }
  void setSelectedPaperType(const std::optional<CMPaperType>& type);
  bool isEnableMedia() const { return m_isEnableMedia; }
  bool isOtherMedia() const { return m_isOtherMedia; }
  // Both the list selection and the typed name are kept when switching; makePaperUnitPrice() uses
  // the one this flag points to.
  void setIsOtherMedia(bool other);
  const QString& otherMediaID() const { return m_otherMediaID; }
  void setOtherMediaID(const QString& name);
  bool isEnableOtherMedia() const { return m_isEnableOtherMedia; }
  bool isEnableOtherMediaID() const { return m_isEnableOtherMediaID; }

  int selectedPaperSizeType() const { return m_selectedPaperSizeType; }
  // For roll and cut this also replaces the width, and for cut the length too, with the chosen
  // size's values, so texts that must be kept are set afterwards.
  void setSelectedPaperSizeType(int kind);
  bool isGeneralSelected() const { return m_isGeneralSelected; }
  bool isRollPaperSelected() const { return m_isRollPaperSelected; }
  bool isCutPaperSelected() const { return m_isCutPaperSelected; }
  // YES chooses that kind; NO does nothing.
  void setIsGeneralSelected(bool on);
  void setIsRollPaperSelected(bool on);
  void setIsCutPaperSelected(bool on);
  bool isGeneralEnabled() const { return m_isGeneralEnabled; }
  // True as soon as one size is offered, counting the row's own.
  bool isRollPaperEnabled() const { return m_isRollPaperEnabled; }
  bool isCutPaperEnabled() const { return m_isCutPaperEnabled; }

  const QList<CMPaperSize>& rolePaperSizeList() const { return m_rolePaperSizeList; }
  // The row's own roll size is added at the end when the list lacks it.
  void setRolePaperSizeList(const QList<CMPaperSize>& sizes);
  const std::optional<CMPaperSize>& selectedRolePaperSize() const { return m_selectedRolePaperSize; }
  void setSelectedRolePaperSize(const std::optional<CMPaperSize>& size);
  bool isEnableRolePaperSize() const { return m_isEnableRolePaperSize; }
  const QList<CMPaperSize>& paperSizeList() const { return m_paperSizeList; }
  // Adds the row's own cut size under the same rule as the roll list.
  void setPaperSizeList(const QList<CMPaperSize>& sizes);
  const std::optional<CMPaperSize>& selectedCutPaperSize() const { return m_selectedCutPaperSize; }
  // Refills width and length only while cut is the current kind.
  void setSelectedCutPaperSize(const std::optional<CMPaperSize>& size);
  bool isEnablePaperSize() const { return m_isEnablePaperSize; }

  const QString& paperSizeWidth() const { return m_paperSizeWidth; }
  // Stored without any check, as are the other typed texts; the sheet's controller checks them
  // before it commits.
  void setPaperSizeWidth(const QString& text);
  const QString& paperSizeHeight() const { return m_paperSizeHeight; }
  void setPaperSizeHeight(const QString& text);
  bool isEnablePaperSizeWidth() const { return m_isEnablePaperSizeWidth; }
  bool isEnablePaperSizeHeight() const { return m_isEnablePaperSizeHeight; }
  const QString& numberOfPapers() const { return m_numberOfPapers; }
  void setNumberOfPapers(const QString& text);
  // The stored price text; getUnitCost() is what the field shows (the unset marker below 0).
  const QString& unitCost() const { return m_unitCost; }
  void setUnitCost(const QString& text);
  QString getUnitCost() const;

  // The indexes here and below follow the order of the constructor's title list.
  const QString& mediaNameTitle() const { return m_titles[0]; }
  const QString& otherMediaNameTitle() const { return m_titles[1]; }
  const QString& paperSizeNameTitle() const { return m_titles[2]; }
  const QString& generalTitle() const { return m_titles[3]; }
  const QString& rollPaperTitle() const { return m_titles[4]; }
  const QString& cutPaperTitle() const { return m_titles[5]; }
  const QString& paperSizeWidthTitle() const { return m_titles[6]; }
  const QString& paperSizeHeightTitle() const { return m_titles[7]; }
  const QString& numberOfPapersTitle() const { return m_titles[8]; }
  const QString& unitCostTitle() const { return m_titles[9]; }
  const QString& printerInfoButtonTitle() const { return m_titles[10]; }
  const QString& cancelButtonTitle() const { return m_titles[11]; }
  const QString& okButtonTitle() const { return m_okButtonTitle; }

  // To be called after the mode, the free-text switch or the media list has changed, since the
  // three enabled flags are derived from them.
  void updateProperiesForOtherMedia();
  void updateProperiesOfPaperSize();
  // Replaces the choices and texts with those of `row`; the stored row is not written.
  void putPaperUnitPrice(const CMPaperUnitPrice& row);
  void makePaperUnitPrice(CMPaperUnitPrice& row);
  // Does no checking of its own, so the values must have passed the checks first.
  void commit() { makePaperUnitPrice(m_row); }
  // Goes back to the first entry of each list, whereas the variant below keeps selections that are
  // still offered.
  void updateMediaList();
  void updateMediaListWithSelectionKeeping();

 signals:
  // Emitted even when a setter receives the value it already holds, and several times within one
  // update. A slot that writes back through a setter would therefore trigger itself again.
  void changed();

 private:
  // Reloads the lists and their enabled flags but leaves the selections to the caller.
  void SetLists();
  // The size's width (length) as the field shows it, cut to the decimals its limit row allows.
  QString SizeText(double value, int limitIndex);

  CMUnitCostSettingMediaModel& m_mediaModel;
  IUnitCostFacade& m_facade;
  // The list setters read its paper size, so it has to be initialised before the lists are built.
  CMPaperUnitPrice m_row;
  int m_mode = kAddMode;
  QList<CMPaperType> m_mediaList;
  std::optional<CMPaperType> m_selectedPaperType;
  bool m_isEnableMedia = false, m_isOtherMedia = false, m_isEnableOtherMedia = false, m_isEnableOtherMediaID = false;
  QString m_otherMediaID;
  int m_selectedPaperSizeType = kGeneral;
  bool m_isGeneralSelected = false, m_isRollPaperSelected = false, m_isCutPaperSelected = false;
  bool m_isGeneralEnabled = false, m_isRollPaperEnabled = false, m_isCutPaperEnabled = false;
  QList<CMPaperSize> m_rolePaperSizeList, m_paperSizeList;
  // The roll and cut choices are held side by side, so changing the kind and returning does not
  // lose either.
  std::optional<CMPaperSize> m_selectedRolePaperSize, m_selectedCutPaperSize;
  bool m_isEnableRolePaperSize = false, m_isEnablePaperSize = false;
  QString m_paperSizeWidth, m_paperSizeHeight, m_numberOfPapers, m_unitCost;
  // Open at first, which matches the general kind that is the default.
  bool m_isEnablePaperSizeWidth = true, m_isEnablePaperSizeHeight = true;
  QString m_titles[12];
  QString m_okButtonTitle;
};
