# hello: write a greeting to standard output.
# Portable make: GNU make and BSD make read it alike.

VERSION = 1.3
PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

# The warnings are part of every build; the user's CXXFLAGS come after
# them, so a warning can still be added or switched off there. A BSD
# make's system makefile sets CXXFLAGS itself, and its default stands.
WARNINGS = -Wall -Wextra -Wpedantic -Wconversion -Wshadow
CXXFLAGS ?= -O2

# The program throws and catches nothing. Without exceptions or unwind
# tables no build carries the C++ runtime's unwinder, which arm's tables
# call for, and with it formatted output and an allocator. Given to the
# link too, where Zig's driver picks the runtime from them; the user's
# CXXFLAGS still come after, and win.
NOUNWIND = -fno-exceptions -fno-unwind-tables -fno-asynchronous-unwind-tables

# STATIC_LINK=yes links statically, for a quicker start: no dynamic loader,
# and with no separate code segment and no read-only remap after
# relocation there is less to map (the GNU linker then puts code and
# read-only data in one segment, other linkers in a few). The program
# takes no input, so the address randomisation given up protects
# nothing; but a C library update never reaches a static binary, so the
# default is the ordinary link.
STATICFLAGS = -static -Wl,-z,noseparate-code -Wl,-z,norelro
# $(LINKFLAGS_$(STATIC_LINK)): STATICFLAGS for yes, nothing for no or empty.
LINKFLAGS_yes = $(STATICFLAGS)

INSTALL = install
INSTALL_PROGRAM = $(INSTALL) -m 755
INSTALL_DATA = $(INSTALL) -m 644

DIST = hello-$(VERSION)

# The source is the file named "test", which has no extension.
COMPILE = $(CXX) $(CPPFLAGS) $(WARNINGS) $(NOUNWIND) $(CXXFLAGS) -x c++ -c test -o hello.o
LINK = $(CXX) $(NOUNWIND) $(CXXFLAGS) $(LINKFLAGS_$(STATIC_LINK)) $(LDFLAGS) hello.o $(LDLIBS) -o hello

# $(NEEDS) TOOL stops the target, saying so, where TOOL is not installed.
NEEDS = needs() { command -v "$$1" >/dev/null || \
	{ echo "make $@ needs $$1, which is not installed" >&2; exit 1; }; }; needs

all: hello

hello.o: test hello.flags
	$(COMPILE)

hello: hello.o
	@printf '%s\n' '$(LINK)'; $(LINK) || { [ '$(STATIC_LINK)' != yes ] || \
		echo 'make: STATIC_LINK=yes needs the static C and C++ libraries (glibc-static and libstdc++-static on Fedora and RHEL; macOS has none) and a linker that takes $(STATICFLAGS)' >&2; \
		exit 1; }

# No built-in rule may ever remake the source from a test.c, test.o or
# test.sh that happens to lie here: no suffix rules, and an empty recipe.
.SUFFIXES:
test: ;

# The build's command lines, rewritten only when they change, so that
# other flags rebuild hello and the same flags leave it be. An install
# or an image on its own takes hello as built, where it is newer than its
# source: root's make need not repeat the user's flags, a BSD system
# makefile adds to CPPFLAGS when DESTDIR is set, and a build for another
# system was made with a CXX that is not given again. GNU make names the
# goals in MAKECMDGOALS, BSD make in .TARGETS.
GOALS = $(MAKECMDGOALS)$(.TARGETS)
hello.flags: FORCE
	@case '$(STATIC_LINK)' in ''|yes|no) ;; *) \
		echo "make: STATIC_LINK is yes or no, not $(STATIC_LINK)" >&2; exit 1;; esac; \
	case '$(GOALS)' in install|image) if [ hello -nt test ]; then exit 0; fi;; esac; \
	flags=$$(printf '%s\n' '$(COMPILE)' '$(LINK)'); \
	[ "$$(cat hello.flags 2>/dev/null)" = "$$flags" ] || \
		{ rm -f hello hello.o && printf '%s\n' "$$flags" >hello.flags; }

FORCE:

run: hello
	./hello

check: hello
	@$(NEEDS) bats
	bats hello.bats

# The suite against the installed program, after make install with the
# same DESTDIR, PREFIX and BINDIR.
installcheck:
	@$(NEEDS) bats
	@set -- "$(DESTDIR)$(MANDIR)/man1/hello.1"*; \
	[ -x "$(DESTDIR)$(BINDIR)/hello" ] && [ -f "$$1" ] || \
		{ echo 'make installcheck: hello is not installed in $(DESTDIR)$(PREFIX)' >&2; exit 1; }
	HELLO="$(DESTDIR)$(BINDIR)/hello" bats hello.bats

# Started directly, not through a shell, against programs that do as
# little, and against other builds given as OTHERS.
OTHERS =
bench: hello
	@$(NEEDS) hyperfine
	hyperfine -N --warmup 200 ./hello $(OTHERS) true \
		"echo 'hello, world'" "printf 'hello, world\\n'"

install: hello
	$(INSTALL) -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1"
	$(INSTALL_PROGRAM) hello "$(DESTDIR)$(BINDIR)/hello"
	$(INSTALL_DATA) hello.1 "$(DESTDIR)$(MANDIR)/man1/hello.1"

install-strip:
	$(MAKE) INSTALL_PROGRAM='$(INSTALL_PROGRAM) -s' install

uninstall:
	rm -f "$(DESTDIR)$(BINDIR)/hello" "$(DESTDIR)$(MANDIR)/man1/hello.1"

# A container image from scratch of hello as built, stripped, for the
# platform that readelf reads in it; with podman, the same image for the
# same hello at the commit's time (or SOURCE_DATE_EPOCH). A dynamically
# linked hello would find no loader in it, and is refused. ENGINE names
# podman or docker, where both are installed; IMAGEFLAGS go to its build.
ENGINE =
IMAGEFLAGS =
STRIP = strip
READELF = readelf
image: hello
	@$(NEEDS) $(READELF); \
	engine='$(ENGINE)'; \
	[ -n "$$engine" ] || engine=$$(command -v podman || command -v docker) || \
		{ echo 'make image needs podman or docker, and neither is installed' >&2; exit 1; }; \
	elf=$$($(READELF) -hlA hello | sed -nE 's/^ *(Class|Data|Machine|Tag_CPU_arch): *//p; s/^ *(INTERP) .*/\1/p'); \
	case $$(echo $$elf) in \
	*INTERP*) echo 'make image: hello is dynamically linked; build it statically (make STATIC_LINK=yes, or the musl build)' >&2; exit 1;; \
	'ELF64 '*little*X86-64*) platform=amd64;; \
	'ELF32 '*little*80386*) platform=386;; \
	'ELF64 '*little*AArch64*) platform=arm64/v8;; \
	'ELF32 '*little*ARM\ v5*) platform=arm/v5;; \
	'ELF32 '*little*ARM\ v6*) platform=arm/v6;; \
	'ELF32 '*little*ARM\ v7*) platform=arm/v7;; \
	'ELF64 '*little*PowerPC64*) platform=ppc64le;; \
	'ELF64 '*big*PowerPC64*) platform=ppc64;; \
	'ELF64 '*big*S/390*) platform=s390x;; \
	'ELF64 '*little*RISC-V*) platform=riscv64;; \
	'ELF64 '*little*MIPS*) platform=mips64le;; \
	'ELF64 '*big*MIPS*) platform=mips64;; \
	'ELF32 '*little*MIPS*) platform=mipsle;; \
	'ELF32 '*big*MIPS*) platform=mips;; \
	'ELF64 '*little*LoongArch*) platform=loong64;; \
	*) echo "make image: no container platform is known for hello ("$$elf")" >&2; exit 1;; \
	esac; \
	dir=$$(mktemp -d) && trap 'rm -rf "$$dir"' EXIT && cp hello "$$dir" && \
	$(STRIP) "$$dir/hello" && chmod 755 "$$dir/hello" || \
		{ echo 'make image: $(STRIP) did not strip hello: name one for its architecture in STRIP' >&2; exit 1; }; \
	set -- --platform "linux/$$platform" -t hello:$(VERSION) -t hello:latest -f "$$PWD/packaging/Dockerfile"; \
	case $${engine##*/} in podman*) \
		time=$${SOURCE_DATE_EPOCH-}; \
		[ -n "$$time" ] || [ "$$(git rev-parse --show-prefix 2>/dev/null || echo none)" != "" ] || \
			time=$$(git log -1 --format=%ct); \
		set -- "$$@" --no-cache $${time:+--timestamp "$$time"}; \
		"$$engine" build --help | grep -q identity-label && set -- "$$@" --identity-label=false;; \
	esac; \
	set -- "$$@" $(IMAGEFLAGS); echo "$$engine build $$*" "$$dir"; "$$engine" build "$$@" "$$dir"

# The last commit's tracked files, in the same bytes for the same commit:
# the archive takes its order, owners and times from the commit, and gzip
# leaves out the time stamp.
dist:
	@$(NEEDS) git
	@[ "$$(git rev-parse --show-prefix 2>/dev/null || echo none)" = "" ] || \
		{ echo 'make dist needs the top of a git checkout of hello' >&2; exit 1; }
	git -c tar.umask=022 archive --format=tar --prefix=$(DIST)/ -o $(DIST).tar HEAD
	gzip -9nf $(DIST).tar

# Build, test, install, test the installed program and uninstall, from
# the unpacked tarball, so that a file missing from it shows before a
# release does.
distcheck: dist
	@set -e; tmp=$$(mktemp -d); trap 'rm -rf "$$tmp"' EXIT; \
	gzip -dc $(DIST).tar.gz | (cd "$$tmp" && tar -xf -); \
	cd "$$tmp/$(DIST)"; find . | sort >"$$tmp/files"; \
	$(MAKE); $(MAKE) check; \
	$(MAKE) install DESTDIR="$$tmp/stage"; \
	$(MAKE) installcheck DESTDIR="$$tmp/stage"; \
	$(MAKE) uninstall DESTDIR="$$tmp/stage"; \
	if find "$$tmp/stage" ! -type d | grep .; then \
		echo 'make distcheck: uninstall left files behind' >&2; exit 1; fi; \
	$(MAKE) clean; \
	if ! find . | sort | cmp -s - "$$tmp/files"; then \
		echo 'make distcheck: make clean left files behind' >&2; exit 1; fi
	@echo '$(DIST).tar.gz is ready for release'

clean:
	rm -f hello hello.o hello.flags $(DIST).tar $(DIST).tar.gz

.PHONY: all run check installcheck bench install install-strip uninstall image dist distcheck clean FORCE
