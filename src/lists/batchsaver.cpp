// The installed save dialog of the batch.
#include "lists/batchsaver.h"

namespace {
tbatchsaver* installed = nullptr;
} // namespace

tbatchsaver* BatchSaver() {
    return installed;
}

void SetBatchSaver(tbatchsaver* saver) {
    installed = saver;
}
