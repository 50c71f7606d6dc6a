// A program that does nothing: the build gives it a version record of its own,
// so that the test of fileVersionText sees a record read from a file.
int main()
{
    return 0;
}
