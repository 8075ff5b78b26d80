# The image that make image builds, from a directory that holds hello
# alone, stripped and mode 755: nothing else goes into it.
FROM scratch
COPY hello /hello
ENTRYPOINT ["/hello"]
