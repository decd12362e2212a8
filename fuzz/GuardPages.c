// A malloc for fuzz targets built without ASan, loaded with LD_PRELOAD: each
// block ends where an inaccessible page begins, and a freed block stays
// inaccessible until 8192 later frees, so a write past a block's end or into
// a freed one faults at the write. ASan sees only what instrumented code
// writes (and the libc calls it intercepts); the decoders of the system's
// image libraries write with plain stores, which reach other blocks' headers
// unseen and show only loads later.
//
// GUARD_ALIGN sets the blocks' alignment (16 by default; 1 puts the end of
// every block against its guard page).
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

enum { page = 4096, kept = 8192 };
static const size_t magic = 0x6775617264u;

struct header {
    void* base;
    size_t mapped;
    size_t size;
    size_t magic;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct {
    void* base;
    size_t mapped;
} freed[kept];
static unsigned next;
static size_t alignment;

static size_t blockAlignment(void) {
    if (alignment == 0) {
        const char* a = getenv("GUARD_ALIGN");
        const long v = a ? strtol(a, NULL, 10) : 16;
        alignment = v >= 1 && v <= page ? (size_t)v : 16;
    }
    return alignment;
}

// `align` 0: the blocks' alignment; memalign and its kin ask for more.
static void* take(size_t size, size_t align) {
    if (align < blockAlignment()) align = blockAlignment();
    if (size > SIZE_MAX / 2) {
        errno = ENOMEM;
        return NULL;
    }
    const size_t data = (size + sizeof(struct header) + align + page - 1) / page * page;
    char* base = mmap(NULL, data + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        errno = ENOMEM;
        return NULL;
    }
    mprotect(base + data, page, PROT_NONE);
    char* p = (char*)(((uintptr_t)(base + data) - size) / align * align);
    struct header* h = (struct header*)(p - sizeof(struct header));
    h->base = base;
    h->mapped = data + page;
    h->size = size;
    h->magic = magic;
    return p;
}

static struct header* headerOf(void* p) {
    struct header* h = (struct header*)((char*)p - sizeof(struct header));
    if (h->magic != magic) abort(); // not ours, or freed twice
    return h;
}

void* malloc(size_t n) { return take(n, 0); }

void* calloc(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return NULL;
    }
    return take(count * size, 0); // fresh pages are zero
}

void free(void* p) {
    if (!p) return;
    struct header* h = headerOf(p);
    h->magic = 0;
    void* base = h->base;
    const size_t mapped = h->mapped;
    mprotect(base, mapped, PROT_NONE);
    pthread_mutex_lock(&lock);
    const unsigned i = next++ % kept;
    void* oldBase = freed[i].base;
    const size_t oldMapped = freed[i].mapped;
    freed[i].base = base;
    freed[i].mapped = mapped;
    pthread_mutex_unlock(&lock);
    if (oldBase) munmap(oldBase, oldMapped);
}

void* realloc(void* p, size_t n) {
    if (!p) return malloc(n);
    if (n == 0) {
        free(p);
        return NULL;
    }
    const size_t old = headerOf(p)->size;
    void* q = malloc(n);
    if (!q) return NULL;
    memcpy(q, p, old < n ? old : n);
    free(p);
    return q;
}

void* reallocarray(void* p, size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return NULL;
    }
    return realloc(p, count * size);
}

int posix_memalign(void** out, size_t align, size_t n) {
    void* p = take(n, align);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* memalign(size_t align, size_t n) { return take(n, align); }
void* aligned_alloc(size_t align, size_t n) { return take(n, align); }
void* valloc(size_t n) { return take(n, page); }
void* pvalloc(size_t n) { return take((n + page - 1) / page * page, page); }
size_t malloc_usable_size(void* p) { return p ? headerOf(p)->size : 0; }
