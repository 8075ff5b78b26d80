# SPDX-FileCopyrightText: 2026 The hello authors
# SPDX-License-Identifier: MIT
# hello: write a greeting to standard output.
# Portable make: GNU make and BSD make read it alike.

VERSION = 1.6
DIST = hello-$(VERSION)
PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

# Part of every build, with the user's CXXFLAGS after them, to win. The
# program throws nothing: without exceptions or unwind tables no build
# carries the C++ runtime's unwinder, which arm's tables call for, and
# with it formatted output and an allocator; Zig's driver picks the
# runtime to link from them too. A BSD system makefile's CXXFLAGS stand.
WARNINGS = -Wall -Wextra -Wpedantic -Wconversion -Wshadow
NOUNWIND = -fno-exceptions -fno-unwind-tables -fno-asynchronous-unwind-tables
CXXFLAGS ?= -O2

# STATIC_LINK=yes links statically, for a quicker start: no loader, less
# to map, and no address randomisation, which guards no input here. A C
# library update never reaches it, so no or empty, the ordinary link, is
# the default. A failed static link says what it needs.
STATICFLAGS = -static -Wl,-z,noseparate-code -Wl,-z,norelro
LINKFLAGS_yes = $(STATICFLAGS)
LINKFAILS_yes = || { echo 'make: STATIC_LINK=yes needs the static C and C++ libraries (glibc-static and libstdc++-static on Fedora and RHEL; macOS has none) and a linker that takes $(STATICFLAGS)' >&2; exit 1; }

INSTALL = install
INSTALL_PROGRAM = $(INSTALL) -m 755
INSTALL_DATA = $(INSTALL) -m 644
# A strip that reads the binary, for install-strip and the image: a cross
# compiler's own, or llvm-strip for Zig's builds.
STRIP = strip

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
	$(LINK) $(LINKFAILS_$(STATIC_LINK))

# No built-in rule may ever remake the source from a test.c, test.o or
# test.sh that happens to lie here: no suffix rules, and an empty recipe.
# Asked for alone, make test says where the tests are, and runs them in
# a make of their own, which leaves the source be. GNU make names the
# goals in MAKECMDGOALS, BSD make in .TARGETS.
.SUFFIXES:
GOALS = $(MAKECMDGOALS)$(.TARGETS)
NOTESTS_test = tests-are-make-check
test: $(NOTESTS_$(GOALS)) ;
tests-are-make-check:
	@echo 'make: test is the source of hello; the tests are make check' >&2
	@$(MAKE) check

# The build's command lines, word for word as the compiler gets them,
# rewritten when they change: other flags rebuild hello. Goals that only
# install, test the installed program, uninstall or pack an image take
# hello as built, newer than its source: for root, who need not repeat
# the flags, a BSD makefile that adds to CPPFLAGS with DESTDIR, and a CXX
# that built for another system.
hello.flags: FORCE
	@case '$(STATIC_LINK)' in ''|yes|no) ;; *) \
		echo "make: STATIC_LINK is yes or no, not $(STATIC_LINK)" >&2; exit 1;; esac; \
	only=; for goal in $(GOALS); do case $$goal in \
		install|install-strip|installcheck|uninstall|image) only=$${only:-yes};; *) only=no;; esac; done; \
	if [ "$$only" = yes ] && [ hello -nt test ]; then exit 0; fi; \
	flags=$$(printf '%s\n' $(COMPILE) '' $(LINK)); \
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
bench: hello
	@$(NEEDS) hyperfine
	hyperfine -N --warmup 200 ./hello $(OTHERS) true \
		"echo 'hello, world'" "printf 'hello, world\\n'"

install: hello
	$(INSTALL) -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1"
	$(INSTALL_PROGRAM) hello "$(DESTDIR)$(BINDIR)/hello"
	$(INSTALL_DATA) hello.1 "$(DESTDIR)$(MANDIR)/man1/hello.1"

# Stripped once installed, by $(STRIP): install -s runs the build
# machine's strip, which cannot read a binary built for another.
install-strip: hello
	$(MAKE) install
	$(STRIP) "$(DESTDIR)$(BINDIR)/hello"

uninstall:
	rm -f "$(DESTDIR)$(BINDIR)/hello" "$(DESTDIR)$(MANDIR)/man1/hello.1"

# A container image from scratch of hello as built: packaging/image says
# how. ENGINE names podman or docker, where both are installed; IMAGEFLAGS
# go to its build.
READELF = readelf
image: hello
	@VERSION='$(VERSION)' ENGINE='$(ENGINE)' IMAGEFLAGS='$(IMAGEFLAGS)' \
		STRIP='$(STRIP)' READELF='$(READELF)' sh packaging/image

# The last commit's tracked files, the same bytes for the same commit:
# order, owners and times from the commit, and no time stamp from gzip.
dist:
	@$(NEEDS) git
	@[ "$$(git rev-parse --show-prefix 2>/dev/null || echo none)" = "" ] || \
		{ echo 'make dist needs the top of a git checkout of hello' >&2; exit 1; }
	git -c tar.umask=022 archive --format=tar --prefix=$(DIST)/ -o $(DIST).tar HEAD
	gzip -9nf $(DIST).tar

# The next release, NEW, written into every file that names the version;
# packaging/bump says which, and doc/releasing.md what comes next.
bump:
	@VERSION='$(VERSION)' NEW='$(NEW)' sh packaging/bump

# The site for a web server to publish, in RELEASEDIR: the site in
# PREVIOUS, if any, carried forward, and this release's tarballs, SBOMs
# and sums, the repositories and the image, signed by SIGNING_KEY, with
# RETIRED the keys that sign no more, and URL the site's address, which
# the packages name as their home page; packaging/release says how, and
# doc/releasing.md why. make refresh gives the site in PREVIOUS metadata
# of a new date, valid for VALID_DAYS, in RELEASEDIR. Each site has a
# directory of its own under release/, which git ignores: release/VERSION,
# or release/refresh-DATE.
RELEASEDIR =
release:
	@VERSION='$(VERSION)' SIGNING_KEY='$(SIGNING_KEY)' RETIRED='$(RETIRED)' ZIG='$(ZIG)' \
		REGISTRY='$(REGISTRY)' TLS_VERIFY='$(TLS_VERIFY)' PREVIOUS='$(PREVIOUS)' \
		RELEASEDIR='$(RELEASEDIR)' JOBS='$(JOBS)' VALID_DAYS='$(VALID_DAYS)' URL='$(URL)' sh packaging/release

refresh:
	@VERSION='$(VERSION)' SIGNING_KEY='$(SIGNING_KEY)' RETIRED='$(RETIRED)' PREVIOUS='$(PREVIOUS)' \
		VALID_DAYS='$(VALID_DAYS)' RELEASEDIR='$(RELEASEDIR)' sh packaging/release refresh

# Build, test, install, test the installed program and uninstall from
# the unpacked tarball: a file missing from it shows before a release.
distcheck: dist
	@set -e; tmp=$$(mktemp -d); trap 'rm -rf "$$tmp"' EXIT; \
	gzip -dc $(DIST).tar.gz | (cd "$$tmp" && tar -xf -); \
	cd "$$tmp/$(DIST)"; find . | sort >"$$tmp/files"; \
	$(MAKE); $(MAKE) check; \
	for goal in install installcheck uninstall; do $(MAKE) $$goal DESTDIR="$$tmp/stage"; done; \
	if find "$$tmp/stage" ! -type d | grep .; then \
		echo 'make distcheck: uninstall left files behind' >&2; exit 1; fi; \
	$(MAKE) clean; \
	if ! find . | sort | cmp -s - "$$tmp/files"; then \
		echo 'make distcheck: make clean left files behind' >&2; exit 1; fi
	@echo '$(DIST).tar.gz is ready for release'

clean:
	rm -f hello hello.o hello.flags $(DIST).tar $(DIST).tar.gz

.PHONY: all run check installcheck bench install install-strip uninstall image dist distcheck bump release refresh clean \
	tests-are-make-check FORCE
