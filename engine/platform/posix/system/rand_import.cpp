#include "engine/platform/rand_import.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <span>

#include "base/text/text.h"

namespace {

/// The loader has already turned the section's offsets into addresses.
uintptr_t DynamicEntry(const link_map& module, int tag) {
    for (const ElfW(Dyn)* entry = module.l_ld; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == tag) return entry->d_un.d_ptr;
    }
    return 0;
}

RandFunction* FindRandSlot(const link_map& module) {
    const auto* names = reinterpret_cast<const char*>(DynamicEntry(module, DT_STRTAB));
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(DynamicEntry(module, DT_SYMTAB));
    const std::span calls(reinterpret_cast<const Elf64_Rela*>(DynamicEntry(module, DT_JMPREL)),
                          DynamicEntry(module, DT_PLTRELSZ) / sizeof(Elf64_Rela));
    for (const Elf64_Rela& call : calls) {
        if (B_SameText(names + symbols[ELF64_R_SYM(call.r_info)].st_name, "rand")) {
            return reinterpret_cast<RandFunction*>(module.l_addr + call.r_offset);
        }
    }
    return nullptr;
}

}  // namespace

std::optional<RandImport> Sys_ReplaceRandImport(const void* address, RandFunction replacement) {
    Dl_info info;
    void* found = nullptr;
    if (!address || !dladdr1(address, &info, &found, RTLD_DL_LINKMAP)) return std::nullopt;
    const link_map& module = *static_cast<link_map*>(found);
    RandFunction* const slot = FindRandSlot(module);
    if (!slot) return std::nullopt;

    // The page stays writable: it may hold the module's data as well.
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* const page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(pageSize - 1));
    if (mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0) return std::nullopt;
    *slot = replacement;
    // A slot that is bound lazily holds the loader's entry, which would undo the change.
    return RandImport{std::rand, module.l_addr};
}
