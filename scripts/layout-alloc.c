/* A malloc replacement for scripts/layout-same.sh (LD_PRELOAD): it hands out heap
 * addresses in orders glibc never uses, so a result that leans on heap addresses,
 * on address reuse or on the contents of fresh memory changes under it.
 *   ALLOC_MODE=bump   never reuses a block; ALLOC_DOWN=1 hands out falling addresses,
 *                     ALLOC_GAP=N leaves random gaps of up to N bytes between blocks
 *   ALLOC_MODE=reuse  power-of-two size classes, a freed block comes back at once
 *                     (LIFO) or last (ALLOC_FIFO=1), so blocks pass between types
 *   ALLOC_FILL=B      every new block is filled with byte B (calloc still zeroes)
 * Not for real use: nothing goes back to the system. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

enum { kHeader = 16, kLarge = 0x100 };
static const size_t kSpan = (size_t)64 << 30; /* address space only (MAP_NORESERVE) */

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static char *g_base, *g_cur;
static int g_reuse, g_down, g_fifo, g_fill = -1;
static size_t g_gap;
static uint64_t g_rng = 88172645463325252ull;

typedef struct Block { struct Block* next; } Block;
static Block *g_head[64], *g_tail[64];

static size_t EnvNumber(const char* name, size_t fallback) {
    const char* v = getenv(name);
    return v && *v ? (size_t)strtoull(v, NULL, 0) : fallback;
}

static void Init(void) {
    g_base = mmap(NULL, kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (g_base == MAP_FAILED) abort();
    const char* mode = getenv("ALLOC_MODE");
    g_reuse = mode && strcmp(mode, "reuse") == 0;
    g_down = !g_reuse && EnvNumber("ALLOC_DOWN", 0) != 0;
    g_fifo = EnvNumber("ALLOC_FIFO", 0) != 0;
    g_gap = EnvNumber("ALLOC_GAP", 0);
    g_fill = getenv("ALLOC_FILL") ? (int)EnvNumber("ALLOC_FILL", 0) : -1;
    g_cur = g_down ? g_base + kSpan : g_base;
}

static size_t Gap(void) {
    if (!g_gap) return 0;
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 7;
    g_rng ^= g_rng << 17;
    return (g_rng % g_gap) & ~(size_t)15;
}

static int SizeClass(size_t n) {
    int c = 4;
    while (((size_t)1 << c) < n) ++c;
    return c;
}

/* The block's size and (reuse mode) its class sit in the 16 bytes before it. */
static void* Allocate(size_t n, size_t align) {
    if (align < kHeader) align = kHeader;
    pthread_mutex_lock(&g_lock);
    if (!g_base) Init();
    const int c = SizeClass(n < kHeader ? kHeader : n);
    char* p;
    if (g_reuse && align == kHeader && g_head[c]) {
        p = (char*)g_head[c];
        g_head[c] = g_head[c]->next;
        if (!g_head[c]) g_tail[c] = NULL;
    } else if (g_down) {
        g_cur -= n + kHeader + Gap();
        p = (char*)((uintptr_t)g_cur & ~(uintptr_t)(align - 1));
        g_cur = p - kHeader;
    } else {
        g_cur += Gap();
        p = (char*)(((uintptr_t)g_cur + kHeader + align - 1) & ~(uintptr_t)(align - 1));
        g_cur = p + (g_reuse ? (size_t)1 << c : n);
    }
    pthread_mutex_unlock(&g_lock);
    ((size_t*)p)[-1] = n;
    ((size_t*)p)[-2] = (size_t)c | (align > kHeader ? kLarge : 0);
    if (g_fill >= 0) memset(p, g_fill, n);
    return p;
}

void free(void* ptr) {
    if (!ptr || !g_reuse) return;
    const size_t tag = ((size_t*)ptr)[-2];
    if (tag & kLarge) return;
    const int c = (int)(tag & 0xff);
    Block* b = ptr;
    pthread_mutex_lock(&g_lock);
    if (g_fifo) {
        b->next = NULL;
        if (g_tail[c]) g_tail[c]->next = b;
        else g_head[c] = b;
        g_tail[c] = b;
    } else {
        b->next = g_head[c];
        if (!g_head[c]) g_tail[c] = b;
        g_head[c] = b;
    }
    pthread_mutex_unlock(&g_lock);
}

void* malloc(size_t n) { return Allocate(n, kHeader); }
void* calloc(size_t count, size_t size) {
    const size_t n = count * size;
    if (size && n / size != count) return NULL;
    void* p = Allocate(n, kHeader);
    memset(p, 0, n);
    return p;
}
void* realloc(void* old, size_t n) {
    void* p = Allocate(n, kHeader);
    if (old) {
        const size_t had = ((size_t*)old)[-1];
        memcpy(p, old, had < n ? had : n);
        free(old);
    }
    return p;
}
void* memalign(size_t align, size_t n) { return Allocate(n, align); }
void* aligned_alloc(size_t align, size_t n) { return Allocate(n, align); }
int posix_memalign(void** out, size_t align, size_t n) {
    *out = Allocate(n, align);
    return 0;
}
void* valloc(size_t n) { return Allocate(n, 4096); }
void* pvalloc(size_t n) { return Allocate((n + 4095) & ~(size_t)4095, 4096); }
size_t malloc_usable_size(void* ptr) { return ptr ? ((size_t*)ptr)[-1] : 0; }
