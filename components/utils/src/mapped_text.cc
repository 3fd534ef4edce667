#include "utils/mapped_text.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace vellum {
namespace {

std::size_t whole_pages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Fresh pages in memory before they are written; where the system cannot do
// it on request, they are taken as they are written.
void populate(char* at, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  madvise(at, bytes, MADV_POPULATE_WRITE);
#else
  (void)at, (void)bytes;
#endif
}

// The least room filled at a time, so that a long text grows a few times.
constexpr std::size_t kFillStep = std::size_t(1) << 20;

}  // namespace

MappedText::MappedText(ArenaBlocks& blocks, std::size_t expected, std::size_t room) : blocks_(&blocks) {
  // Pages never written cost nothing: the room is all mapped at once, and
  // filled with moved pages as the text reaches them.
  expected = whole_pages(std::max(expected, kFillStep));
  room_ = std::max(expected, whole_pages(room));
  void* memory = mmap(nullptr, room_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED && room_ > expected) {
    room_ = expected;
    memory = mmap(nullptr, room_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  if (memory == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(memory);
}

MappedText::~MappedText() { free(); }

MappedText& MappedText::operator=(MappedText&& other) noexcept {
  if (this != &other) {
    free();
    blocks_ = std::exchange(other.blocks_, nullptr);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    filled_ = std::exchange(other.filled_, 0);
    room_ = std::exchange(other.room_, 0);
  }
  return *this;
}

void MappedText::free() {
  if (data_ != nullptr) ArenaBlocks::free_handed_over(data_, room_);
  data_ = nullptr;
  size_ = filled_ = room_ = 0;
}

void MappedText::grow(std::size_t bytes) {
  if (bytes <= filled_) return;
  if (bytes > room_) {
    const std::size_t room = whole_pages(std::max(bytes, 2 * room_));
    data_ = static_cast<char*>(ArenaBlocks::extend_handed_over(data_, room_, room));
    room_ = room;
  }
  // Doubling what is filled with moved pages; once no free block is left,
  // fresh pages a step at a time, populated by one call rather than a fault
  // a page.
  const std::size_t to = std::min(room_, whole_pages(std::max({bytes, 2 * filled_, filled_ + kFillStep})));
  if (blocks_ != nullptr) filled_ += blocks_->move_into(data_ + filled_, to - filled_);
  if (filled_ >= bytes) return;
  const std::size_t end = std::min(room_, whole_pages(std::max(bytes, filled_ + kFillStep)));
  populate(data_ + filled_, end - filled_);
  filled_ = end;
}

void MappedText::finish(std::size_t size) {
  size_ = size;
  const std::size_t kept = whole_pages(std::max<std::size_t>(size, 1));
  if (kept < room_) {
    // Pages moved in and not written go on to what the blocks give next.
    const std::size_t moved_end = std::max(kept, filled_);
    if (blocks_ != nullptr && moved_end > kept) blocks_->take_back(data_ + kept, moved_end - kept);
    if (moved_end < room_) munmap(data_ + moved_end, room_ - moved_end);
    room_ = kept;
  }
  filled_ = std::min(filled_, room_);
  blocks_ = nullptr;
}

std::pair<char*, std::size_t> MappedText::release() {
  std::pair<char*, std::size_t> mapping{data_, room_};
  data_ = nullptr;
  blocks_ = nullptr;
  size_ = filled_ = room_ = 0;
  return mapping;
}

}  // namespace vellum
