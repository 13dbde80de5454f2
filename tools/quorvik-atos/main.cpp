// quorvik-atos [--exact] -p PID ADDRESS...: names the function, module and source line of each return
// address in the live process PID, one line per address in the order given, for the crash reporter.
// A return address follows its call, so the call is looked up at address - 1: the line after a call
// that never returns may belong to another function or line. --exact looks up the addresses as given.
#include <elfutils/libdwfl.h>

#include <cxxabi.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: quorvik-atos [--exact] -p PID ADDRESS...\n"
               "  ADDRESS is a return address, hexadecimal, with or without 0x; its calling line is named\n"
               "  --exact  name the code at each address itself instead\n",
               stderr);
    return 1;
}

template <class Number>
bool parseNumber(std::string_view text, int base, Number& number)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, base);
    return error == std::errc() && stop == end;
}

bool parseAddress(std::string_view text, Dwarf_Addr& address)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    return parseNumber(text, 16, address);
}

std::string hexText(Dwarf_Addr address)
{
    char buffer[2 + 16 + 1];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(address));
    return buffer;
}

std::string_view baseName(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string demangled(const char* symbol)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

// "function (in module) (file:line)" for the code at lookup; the source part only where debug
// information has it, the address in place of a function the symbol table does not know, the bare
// address outside every module.
std::string describe(Dwfl* dwfl, Dwarf_Addr address, Dwarf_Addr lookup)
{
    Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, lookup) : nullptr;
    if (!module)
        return hexText(address);
    const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const char* symbol = dwfl_module_addrname(module, lookup);
    std::string line = symbol ? demangled(symbol) : hexText(address);
    line += " (in ";
    line += baseName(moduleName ? moduleName : "?");
    line += ')';
    if (Dwfl_Line* source = dwfl_module_getsrc(module, lookup)) {
        int lineNumber = 0;
        const char* file = dwfl_lineinfo(source, nullptr, &lineNumber, nullptr, nullptr, nullptr);
        if (file && lineNumber > 0) {
            line += " (";
            line += baseName(file);
            line += ':' + std::to_string(lineNumber) + ')';
        }
    }
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool exact = argc > 1 && std::strcmp(argv[1], "--exact") == 0;
    if (exact) {
        --argc;
        ++argv;
    }
    if (argc < 3 || std::strcmp(argv[1], "-p") != 0)
        return usage();
    pid_t pid = 0;
    if (!parseNumber(std::string_view(argv[2]), 10, pid) || pid <= 0)
        return usage();
    std::vector<Dwarf_Addr> addresses;
    for (int i = 3; i < argc; ++i) {
        Dwarf_Addr address = 0;
        if (!parseAddress(argv[i], address))
            return usage();
        addresses.push_back(address);
    }

    // Debug information comes from this machine's files only, never from a debuginfod server.
    unsetenv("DEBUGINFOD_URLS");
    char* debuginfoPath = nullptr;
    const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_standard_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = &debuginfoPath,
    };
    const std::unique_ptr<Dwfl, decltype(&dwfl_end)> dwfl(dwfl_begin(&callbacks), &dwfl_end);
    int status = 0;
    const int reported = dwfl ? dwfl_linux_proc_report(dwfl.get(), pid) : -1;
    if (reported != 0) {
        // Each address still gets its line, so the lines keep matching the addresses asked for.
        const char* reason = reported > 0 ? std::strerror(reported) : dwfl_errmsg(-1);
        std::fprintf(stderr, "quorvik-atos: cannot read process %d: %s\n", int(pid), reason);
        status = 2;
    }
    if (dwfl)
        dwfl_report_end(dwfl.get(), nullptr, nullptr);

    Dwfl* modules = reported == 0 ? dwfl.get() : nullptr;
    for (Dwarf_Addr address : addresses)
        std::printf("%s\n", describe(modules, address, exact || address == 0 ? address : address - 1).c_str());
    return status;
}
