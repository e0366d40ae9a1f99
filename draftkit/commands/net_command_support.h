#pragma once
// Small helpers the net commands share: the plate bracket around additions and the view's ortho switch.
#include "draftkit/store/grid_database.h"

namespace netcmd {

/// Opens the plate upkeep when the store holds plates (PrepareDPC), so plates touched by the additions are
/// traced again when the bracket closes.
inline void OpenPlateBracket(CGridDataBase* db) {
  if (db != nullptr && db->GetGouJianCount(db->QueryMainGouJianType()) > 0) db->PrepareDPC();
}

/// Closes the plate upkeep when the store holds plates after the additions (CompleteDPC).
inline void ClosePlateBracket(CGridDataBase* db) {
  if (db != nullptr && db->GetGouJianCount(db->QueryMainGouJianType()) > 0) db->CompleteDPC();
}

}  // namespace netcmd
