/* Reads two tables of a Windows PE file that objdump does not show, for the DLL-planting test.
 *
 *   pe_tables delay FILE     one line per delay-loaded import: DLL<TAB>name, or DLL<TAB>#ordinal
 *   pe_tables exports FILE   one line per export: ordinal<TAB>name (the name empty when it has
 *                            none)
 *
 * GNU ld leaves the Delay Import Directory entry of the header empty, even though the delay
 * descriptors that dlltool's delay libraries bring are in the image: where that entry is empty,
 * the descriptors are found by their shape. Each candidate must name a .dll and carry a
 * well-formed name table, which nothing else in an image does by chance. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

static unsigned char *image;
static size_t image_size;
static uint32_t section_count, section_table;
static int pe32plus;

static uint32_t u16(size_t off)
{
    return off + 2 <= image_size ? image[off] | image[off + 1] << 8 : 0;
}
static uint32_t u32(size_t off)
{
    return off + 4 <= image_size
               ? (uint32_t)image[off] | (uint32_t)image[off + 1] << 8 |
                     (uint32_t)image[off + 2] << 16 | (uint32_t)image[off + 3] << 24
               : 0;
}
static uint64_t u64(size_t off)
{
    return u32(off) | (uint64_t)u32(off + 4) << 32;
}

/* The file offset of an RVA, or 0 where the RVA lies in no section's bytes on disk. */
static size_t file_offset(uint32_t rva)
{
    for (uint32_t i = 0; i < section_count; i++) {
        size_t s = section_table + 40 * (size_t)i;
        uint32_t va = u32(s + 12), raw_size = u32(s + 16), raw = u32(s + 20);
        if (rva >= va && rva - va < raw_size && (size_t)raw + (rva - va) < image_size)
            return raw + (rva - va);
    }
    return 0;
}

/* A printable NUL-terminated name at an RVA, or NULL. */
static const char *name_at(uint32_t rva)
{
    size_t off = file_offset(rva);
    if (!off)
        return NULL;
    size_t n = 0;
    while (off + n < image_size && image[off + n] >= 0x20 && image[off + n] < 0x7f && n < 512)
        n++;
    if (n == 0 || off + n >= image_size || image[off + n] != 0)
        return NULL;
    return (const char *)image + off;
}

static int is_dll_name(const char *name)
{
    size_t n = name ? strlen(name) : 0;
    return n > 4 && strcasecmp(name + n - 4, ".dll") == 0;
}

/* Prints a delay descriptor's imports when it is one; returns how many it printed. */
static int print_descriptor(size_t off, int print)
{
    uint32_t attributes = u32(off), dll_rva = u32(off + 4), module_rva = u32(off + 8);
    uint32_t iat_rva = u32(off + 12), int_rva = u32(off + 16);
    const char *dll = name_at(dll_rva);
    if (attributes > 1 || !is_dll_name(dll) || !module_rva || !iat_rva || !int_rva)
        return 0;
    size_t names = file_offset(int_rva);
    if (!names)
        return 0;
    size_t step = pe32plus ? 8 : 4;
    int count = 0;
    for (size_t entry = names;; entry += step) {
        uint64_t thunk = pe32plus ? u64(entry) : u32(entry);
        uint64_t ordinal_flag = pe32plus ? (uint64_t)1 << 63 : (uint64_t)1 << 31;
        if (entry + step > image_size || count > 65535)
            return 0;
        if (thunk == 0)
            break;
        if (thunk & ordinal_flag) {
            if (print)
                printf("%s\t#%u\n", dll, (unsigned)(thunk & 0xffff));
        } else {
            const char *name = thunk >> 32 ? NULL : name_at((uint32_t)thunk + 2);
            if (!name)
                return 0;
            if (print)
                printf("%s\t%s\n", dll, name);
        }
        count++;
    }
    return count;
}

static int delay_imports(uint32_t dir_rva)
{
    if (dir_rva) {
        size_t off = file_offset(dir_rva);
        for (; off && u32(off + 4); off += 32)
            print_descriptor(off, 1);
        return 0;
    }
    /* No directory entry: every 4-byte-aligned place in the file that has a descriptor's shape. */
    for (size_t off = 0; off + 32 <= image_size; off += 4)
        if (print_descriptor(off, 0) > 0)
            print_descriptor(off, 1);
    return 0;
}

static int exports(uint32_t dir_rva)
{
    size_t dir = file_offset(dir_rva);
    if (!dir_rva || !dir)
        return 0;
    uint32_t base = u32(dir + 16), functions = u32(dir + 20), named = u32(dir + 24);
    size_t addresses = file_offset(u32(dir + 28)), names = file_offset(u32(dir + 32));
    size_t ordinals = file_offset(u32(dir + 36));
    if (!addresses || functions > 65536 || named > functions || (named && (!names || !ordinals))) {
        fprintf(stderr, "pe_tables: a malformed export directory\n");
        return 1;
    }
    const char **name_of = calloc(functions ? functions : 1, sizeof *name_of);
    if (!name_of)
        return 1;
    for (uint32_t i = 0; i < named; i++) {
        uint32_t index = u16(ordinals + 2 * (size_t)i);
        if (index < functions)
            name_of[index] = name_at(u32(names + 4 * (size_t)i));
    }
    for (uint32_t i = 0; i < functions; i++)
        if (u32(addresses + 4 * (size_t)i)) /* a gap in the ordinals */
            printf("%u\t%s\n", base + i, name_of[i] ? name_of[i] : "");
    free(name_of);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 3 || (strcmp(argv[1], "delay") && strcmp(argv[1], "exports"))) {
        fprintf(stderr, "usage: pe_tables delay|exports FILE\n");
        return 2;
    }
    FILE *f = fopen(argv[2], "rb");
    if (!f) {
        perror(argv[2]);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    rewind(f);
    image = malloc(size > 0 ? (size_t)size : 1);
    if (size <= 0 || !image || fread(image, 1, (size_t)size, f) != (size_t)size) {
        fprintf(stderr, "pe_tables: cannot read %s\n", argv[2]);
        return 1;
    }
    fclose(f);
    image_size = (size_t)size;

    uint32_t pe = u32(0x3c);
    if (u16(0) != 0x5a4d || u32(pe) != 0x4550) {
        fprintf(stderr, "pe_tables: %s is no PE file\n", argv[2]);
        return 1;
    }
    size_t optional = pe + 24;
    uint32_t magic = u16(optional);
    if (magic != 0x10b && magic != 0x20b) {
        fprintf(stderr, "pe_tables: %s has an unknown optional header\n", argv[2]);
        return 1;
    }
    pe32plus = magic == 0x20b;
    section_count = u16(pe + 6);
    section_table = (uint32_t)optional + u16(pe + 20);
    size_t directories = optional + (pe32plus ? 112 : 96);
    uint32_t directory_count = u32(optional + (pe32plus ? 108 : 92));
    uint32_t export_rva = directory_count > 0 ? u32(directories) : 0;
    uint32_t delay_rva = directory_count > 13 ? u32(directories + 13 * 8) : 0;
    return strcmp(argv[1], "delay") == 0 ? delay_imports(delay_rva) : exports(export_rva);
}
