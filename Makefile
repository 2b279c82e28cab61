# Set-up, build, run and test. Each target first installs what it needs and nothing more:
# `make build`, `make run` and `make serve` the console's and the web edition's packages,
# `make python` and `make install` the Python module's too, `make test` everything.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Every configuration names each option it depends on, so that a target gets the same build
# whatever an earlier target left cached in $(BUILD).
PLAIN = -DTOLMARK_SANITIZE=OFF -DTOLMARK_FUZZ=OFF -DTOLMARK_BENCH=ON
# The four editions and the library, with the Python module when its packages are installed.
EDITIONS = $(PLAIN) -DTOLMARK_WEB=ON -DTOLMARK_TESTS=OFF -DTOLMARK_PYTHON=ON
# The editions, the module and the tests; the module's packages are then required.
EVERYTHING = $(PLAIN) -DTOLMARK_WEB=ON -DTOLMARK_TESTS=ON -DTOLMARK_PYTHON=ON

.PHONY: bootstrap build run serve python site test test-normal test-sanitized test-fuzz fuzz clean

bootstrap:
	@scripts/bootstrap

# The four editions and the library (and the Python module, when `make python` or `make test`
# has installed its packages).
build:
	@scripts/bootstrap console web
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/tolmark

# The web edition on 127.0.0.1:8080 (its address is the first line it prints).
serve:
	@scripts/bootstrap web
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target tolmark-web
	./$(BUILD)/tolmark-web --host 127.0.0.1 --port 8080

# The Python module into $(BUILD)/python (PYTHONPATH=$(BUILD)/python /usr/bin/python3 imports it).
python:
	@scripts/bootstrap python
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target _tolmark

# The static site in $(BUILD)/site: the page and the engine in WebAssembly, built with
# Emscripten from the same sources in $(BUILD)/wasm. Any static file server can host it.
SITE_CONFIG = -DCMAKE_BUILD_TYPE=MinSizeRel -DTOLMARK_SITE_DIR=$(abspath $(BUILD))/site \
    -DEigen3_DIR=/usr/share/eigen3/cmake -Dnlohmann_json_DIR=/usr/share/cmake/nlohmann_json
site:
	@scripts/bootstrap site
	emcmake cmake -S . -B $(BUILD)/wasm $(SITE_CONFIG)
	cmake --build $(BUILD)/wasm -j$(JOBS) --target site

test-normal: bootstrap site
	cmake -S . -B $(BUILD) $(EVERYTHING)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized: bootstrap
	cmake -S . -B $(ASAN_BUILD) -DTOLMARK_SANITIZE=ON -DTOLMARK_FUZZ=OFF -DTOLMARK_BENCH=ON \
	    -DTOLMARK_WEB=ON -DTOLMARK_TESTS=ON -DTOLMARK_PYTHON=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

# The fuzz targets, briefly over their seed corpora, so that they keep working.
test-fuzz: bootstrap
	scripts/fuzz 10

test: test-normal test-sanitized test-fuzz

# Coverage-guided fuzzing of every target, FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Installs the executables built, their manual pages, the library, its headers, its CMake
# package and its pkg-config file under PREFIX (bin/, share/man/man1/, lib/, include/), and the
# Python module where Debian's python3 looks under PREFIX: the user site
# (lib/python3.X/site-packages) for PREFIX=$HOME/.local, lib/python3.X/dist-packages elsewhere.
# DESTDIR, when set, is put in front of PREFIX for a staged install.
.PHONY: install
install:
	@scripts/bootstrap python
	cmake -S . -B $(BUILD) $(EDITIONS) \
	    -DTOLMARK_PYTHON_INSTALL_DIR=$$(scripts/python_install_dir "$(PREFIX)")
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)
	@# The shared library's cache entry, for programs linked against it in the system's paths.
	@if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" -eq 0 ]; then ldconfig; fi

# The cube-root benchmark: recall against the ceiling and time per request over the corpus in
# bench/, then the Google Benchmark figures; an expression of one operation beside `calculate`
# of the same request, and a sum of 1,000 terms; then the batch edition as a whole process on a
# product of two lines of 3,000 terms, beside a one-term product, and that one beside a minimal
# C++ program that reads a line and prints it.
.PHONY: bench
bench:
	@scripts/bootstrap web bench
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target bench_cube_root bench_expression tolmark-batch echo_line time_processes
	./$(BUILD)/bench/bench_cube_root bench/cube_root_corpus.txt
	./$(BUILD)/bench/bench_expression
	bench/batch_multiply.sh $(BUILD)/tolmark-batch 5 3000

# Load benchmark of the web edition against nginx's static ceiling, on loopback (about 30 s).
.PHONY: bench-web
bench-web:
	@scripts/bootstrap web bench
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target tolmark-web
	scripts/bench_web $(BUILD)

# The static site's first answer on a throttled phone profile, first visit and visit again, three
# runs (bench/first_answer.mjs, with the browser tests' Node packages).
.PHONY: bench-site
bench-site: site
	@scripts/bootstrap test
	node bench/first_answer.mjs $(BUILD)/site 3

# Bulk benchmark: a million mixed requests through `tolmark-batch --jsonl`, against one process
# per request on 1,000 of them.
.PHONY: bench-bulk
bench-bulk:
	@scripts/bootstrap web bench
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target tolmark-batch
	bench/bench_bulk.sh $(BUILD)/tolmark-batch 1000000
# The Python module's figures: Value * Value per call, tolmark.multiply beside numpy, and
# calculate_many beside starting tolmark-batch per request.
.PHONY: bench-python
bench-python:
	@scripts/bootstrap python bench
	cmake -S . -B $(BUILD) $(EDITIONS)
	cmake --build $(BUILD) -j$(JOBS) --target bench-python
